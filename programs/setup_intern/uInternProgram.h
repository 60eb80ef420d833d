// The program block of axo42_set_intern.
#pragma once

namespace axo::intern {

int Axo42SetInternProgram(int argc, char** argv);

}  // namespace axo::intern
