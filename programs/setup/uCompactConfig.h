// What the two compact set-up programs do differently: one row per program, built into one window
// template; each program's main picks its row.
#pragma once

#include "common/uSettingsCatalog.h"
#include "programs/setup/uCompactTexts.h"

#include <cstdint>

namespace axo::setup {

enum class TCompactFamily { Axo42, Axo40 };

struct TCompactConfig {
    TCompactFamily Family;
    TAxoProgram Program;      // settings key
    const char* TitlePrefix;  // window caption before the version
    const char* ApplicationTitle;
    uint16_t PortClass;  // the one device class the port search accepts
    const TCompactTexts& Texts;
    int TextsLanguage;  // the language of the texts (0 German, 1 English), for Qt's own dialogs
};

const TCompactConfig& CompactConfig(TCompactFamily family);

}  // namespace axo::setup
