// The suite's texts (UTF-8 in std::string, translatable texts by reference) as Qt takes them.
#pragma once

#include "common/uLangText.h"

#include <QString>

#include <string>

namespace axo {

inline QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The text's wording in the chosen language.
inline QString L(const TTextRef& ref)
{
    return Q(LoadLangString(ref));
}

}  // namespace axo
