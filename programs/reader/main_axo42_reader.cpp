// axo42_reader: reads the recordings of AXO42 loggers into data files.
#include "programs/reader/uReaderProgram.h"

int main(int argc, char** argv)
{
    return axo::RunProgram(axo::reader::ReaderStart(axo::reader::TReaderFamily::Axo42), argc, argv);
}
