// The suite's texts (UTF-8 in std::string, translatable texts by reference) as Qt takes them.
#pragma once

#include "common/uLangText.h"

#include <QString>
#include <QStringList>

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

// The items of an item-list text of the form "a","b","c".
inline QStringList QuotedItems(const std::string& quoted)
{
    QStringList out;
    const QString s = Q(quoted);
    qsizetype i = 0;
    while ((i = s.indexOf('"', i)) >= 0) {
        const qsizetype end = s.indexOf('"', i + 1);
        if (end < 0)
            break;
        out << s.mid(i + 1, end - i - 1);
        i = end + 1;
    }
    return out;
}

}  // namespace axo
