// axo_output_memo: prints the memo that the output manager's placeholder window shows when it is
// started as <program> with the further arguments; for a look without a display.
//   axo_output_memo <program> [arguments...]
#include "common/uFiles1V1.h"
#include "programs/tools/axo_output/uMain.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [arguments...]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    axo::SetProgramFileName(argv[1]);
    const axo::output::TForm4 form(std::vector<std::string>(argv + 2, argv + argc));
    for (const auto& line : form.MemoLines())
        std::printf("  %s\n", line.c_str());
    return 0;
}
