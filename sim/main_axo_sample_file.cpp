// axo_sample_file: writes a small data file as the AXO880 read-out program lays it out (acceleration
// channels and a marker channel), through the suite's own writer. For demonstrations and tests.
//   axo_sample_file <file.axo> [rows]
#include "datafiles/uDataFile1V0.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>
#include <vector>

// Writes a demonstration data file through TDataFile: a program block, a start-time block, four
// blocks with one string per channel (module, logger name, channel name, unit), then data blocks
// of rows. Each row is a double time and five singles in the order of names, so the channel blocks
// and the row layout must list the channels alike. Each BeginBlock is closed by EndBlock before
// the next. A wrong argument count exits with 2, and any exception from the writer prints its
// message and exits with 1.
int main(int argc, char** argv)
{
    using namespace axo;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <file.axo> [rows]\n", argv[0]);
        return 2;
    }
    // A count that does not parse gives 0 and so no rows; without the argument 20 rows are
    // written.
    const long rows = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 20;
    const std::vector<std::string> names{"Temperatur", "ACC dx", "ACC dy", "ACC dz", "Marker"};
    const std::vector<std::string> units{"°C", "g", "g", "g", ""};
    try {
        auto f = TDataFile::Create(argv[1]);
        f->BeginBlock(TDataBlockType::ProgramBlock);
        f->WriteString("axo880_reader");
        f->WriteWord(1);
        f->WriteWord(0);
        f->EndBlock();
        f->BeginBlock(TDataBlockType::StartTimeBlock);
        f->WriteDouble(3000.5);  // 2008-03-19 12:00
        f->EndBlock();
        auto perChannel = [&](TDataBlockType type, auto write) {
            f->BeginBlock(type);
            for (std::size_t c = 0; c < names.size(); ++c)
                write(c);
            f->EndBlock();
        };
        perChannel(TDataBlockType::ModuleBlock, [&](std::size_t) { f->WriteString("AXO4711"); });
        perChannel(TDataBlockType::LoggerNameBlock, [&](std::size_t) { f->WriteString("Prüfstand"); });
        perChannel(TDataBlockType::ChannelNameBlock, [&](std::size_t c) { f->WriteString(names[c]); });
        perChannel(TDataBlockType::UnitBlock, [&](std::size_t c) { f->WriteString(units[c]); });
        f->BeginBlock(TDataBlockType::DataBlock);
        for (long r = 0; r < rows; ++r) {
            // The row time is r seconds expressed in days: row 3 gives 3/86400.
            f->WriteDouble(static_cast<double>(r) / 86400.0);
            f->WriteSingle(20.0f + 0.1f * static_cast<float>(r % 10));
            for (int axis = 0; axis < 3; ++axis)
                f->WriteSingle(static_cast<float>(15.0 * std::sin(0.3 * static_cast<double>(r) + axis)));
            // The marker is 1 on rows 3, 10, 17 and so on, and 0 on the others.
            f->WriteSingle(r % 7 == 3 ? 1.0f : 0.0f);
            // A data block is closed and a new one opened once it reaches kDataBlockClose bytes,
            // so long files hold several data blocks.
            if (f->BlockSize() >= kDataBlockClose) {
                f->EndBlock();
                f->BeginBlock(TDataBlockType::DataBlock);
            }
        }
        f->EndBlock();
        f->Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
