// axo880_reader: reads the recordings of AXO880 loggers into data files.
#include "programs/reader/uReaderProgram.h"

int main(int argc, char** argv)
{
    return axo::RunProgram(axo::reader::ReaderStart(axo::reader::TReaderFamily::Axo880), argc, argv);
}
