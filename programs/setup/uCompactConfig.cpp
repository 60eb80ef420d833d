/*
 * Holds the two fixed configuration rows of the compact set-up programs. CompactConfig returns the
 * AXO42 row for TCompactFamily::Axo42 and the AXO40 row for any other value. Both rows are
 * namespace-scope constants, so the returned references stay valid for the program's life.
 */
#include "programs/setup/uCompactConfig.h"

#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"

namespace axo::setup {
namespace {

const TCompactConfig kAxo42{TCompactFamily::Axo42,
                            TAxoProgram::axo42_set_up,
                            "AXO42 Setup  V",
                            "AXO42 Setup ",
                            axo42::kDeviceClass,
                            kTexts42,
                            0};
const TCompactConfig kAxo40{TCompactFamily::Axo40,
                            TAxoProgram::axo40_set_up,
                            "AXO40 Setup  V",
                            "AXO40 Setup ",
                            axo40::kDeviceClass,
                            kTexts40,
                            1};

}  // namespace

const TCompactConfig& CompactConfig(TCompactFamily family)
{
    return family == TCompactFamily::Axo42 ? kAxo42 : kAxo40;
}

}  // namespace axo::setup
