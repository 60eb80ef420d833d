/*
 * Three-language switch: chooses the language from the setting or the user's language, stores it
 * program-wide, and rewrites each table row and each chart row in that language's column with the
 * table's line-break style. It then asks for Qt's matching translations, which a Qt pre-routine
 * installs once the application exists. Function statics hold the chart rows, the far-east flag
 * and the translator.
 */
#include "common/uLanguage1V2.h"

#include "platform/uUserLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

namespace axo {
namespace {

// Atomic, so GetLanguage reads it without a lock; -1 until a language is set.
std::atomic<int> g_currentLanguage{-1};

struct TSwitchState {
    std::mutex mutex;
    std::vector<TLanguageRes> chartRows;
    int farEast = -1;  // -1 until first asked: the user language is read lazily
};

TSwitchState& State()
{
    static TSwitchState s;
    return s;
}

// Qt's translations: wanted by the language switch, installed on the application's thread once the
// application exists.
struct TQtTranslations {
    // -1 for none; InstallWantedQtTranslations does nothing while installed equals wanted.
    int wanted = -1;
    int installed = -1;
    // Set once the pre-routine is registered, so later requests install directly.
    bool hooked = false;
    std::unique_ptr<QTranslator> translator;
};

TQtTranslations& QtTranslations()
{
    static TQtTranslations t;
    return t;
}

const char* QtLanguageCode(int language)
{
    switch (language) {
    case 0: return "de";
    case 1: return "en";
    case 2: return "fr";
    default: return nullptr;
    }
}

void RemoveQtTranslations()
{
    auto& t = QtTranslations();
    if (t.translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(t.translator.get());
    t.translator.reset();
    t.installed = -1;
}

// Runs when the application is made, and at once when it already exists.
void InstallWantedQtTranslations()
{
    auto& t = QtTranslations();
    if (!QCoreApplication::instance() || t.installed == t.wanted)
        return;
    // The old translator goes first, so a missing code or a failed load leaves none installed and
    // installed at -1, which lets a later call try again.
    RemoveQtTranslations();
    const char* code = QtLanguageCode(t.wanted);
    if (!code)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    t.translator = std::move(translator);
    t.installed = t.wanted;
}

bool IsFarEast(int primary)
{
    return primary == langid::kChinese || primary == langid::kJapanese || primary == langid::kKorean ||
           primary == langid::kThai;
}

const char* Column(const TLanguageRes& row, int language)
{
    switch (language) {
    case 0: return row.German;
    case 1: return row.English;
    default: return row.French;
    }
}

}  // namespace

TLanguageTable& TLanguageTable::Add(std::span<const TLanguageRes> rows)
{
    // Seeded with the rows already held, so a text repeated across Add calls is caught too.
    std::unordered_set<const TTextRef*> known;
    for (const auto& r : rows_)
        known.insert(r.Ref);
    // Every row is checked before any is appended, so a throw leaves the table as it was.
    for (const auto& r : rows) {
        if (!r.Ref)
            throw std::invalid_argument("text table row without a text");
        if (!known.insert(r.Ref).second)
            throw std::invalid_argument(std::string("text table names a text twice: ") + r.Ref->BuiltIn());
    }
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    return *this;
}

std::string ExpandLineBreaks(std::string_view text, TLineBreak lineBreak)
{
    return ConvertLineBreaks(text, lineBreak == TLineBreak::CrLf ? "\r\n" : "\n\r");
}

int GetLanguage()
{
    return g_currentLanguage.load();
}

bool FarEastLocale()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Read from the user language on the first call only; after ResetLanguageModule the next call
    // reads it again.
    if (s.farEast < 0)
        s.farEast = IsFarEast(PrimaryLangId(GetUserDefaultLangID())) ? 1 : 0;
    return s.farEast == 1;
}

int SelectLanguage(int setting)
{
    if (setting >= 0 && setting <= 2)
        return setting;
    switch (PrimaryLangId(GetUserDefaultLangID())) {
    case langid::kGerman: return 0;
    case langid::kFrench: return 2;
    default: return 1;
    }
}

int ApplyLanguage(const TLanguageTable& table, int lastIndex, int setting)
{
    const int language = SelectLanguage(setting);
    detail::SetCurrentLanguage(language);
    const auto rows = table.Rows();
    // An empty table has LastIndex -1, so no row is switched; Add refuses null texts, so Ref needs
    // no check here.
    const int last = std::min(lastIndex, table.LastIndex());
    for (int i = 0; i <= last; ++i)
        detail::SwitchText(*rows[static_cast<std::size_t>(i)].Ref, Column(rows[static_cast<std::size_t>(i)], language),
                           table.LineBreak());
    detail::SwitchChartTexts(language, table.LineBreak());
    LoadQtTranslations(language);
    return language;
}

void LoadQtTranslations(int language)
{
    auto& t = QtTranslations();
    t.wanted = language;
    // The first call only registers the routine; it installs the wanted language stored above.
    if (!t.hooked) {
        t.hooked = true;
        // Also runs the routine at once when the application exists already.
        qAddPreRoutine(InstallWantedQtTranslations);
        return;
    }
    InstallWantedQtTranslations();
}

int QtTranslationsLanguage()
{
    return QtTranslations().installed;
}

void SetChartLanguageRows(std::span<const TLanguageRes> rows)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.chartRows.assign(rows.begin(), rows.end());
}

void ResetLanguageModule()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    TTextRef::ResetAll();
    s.farEast = -1;
    g_currentLanguage.store(-1);
    // Wanted goes to -1 before the removal, so no translation is wanted afterwards.
    QtTranslations().wanted = -1;
    RemoveQtTranslations();
}

namespace detail {

void SetCurrentLanguage(int language)
{
    g_currentLanguage.store(language);
}

void SwitchText(TTextRef& ref, const char* wording, TLineBreak lineBreak)
{
    // A null wording brings the text back to its built-in German.
    if (!wording) {
        ref.Reset();
        return;
    }
    ref.Set(ExpandLineBreaks(wording, lineBreak));
}

void SwitchChartTexts(int language, TLineBreak lineBreak)
{
    // The rows are copied under the lock and switched after it, so the state mutex is not held
    // while each text locks.
    std::vector<TLanguageRes> rows;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        rows = s.chartRows;
    }
    // Chart rows with a null text are skipped.
    for (const auto& row : rows)
        if (row.Ref)
            SwitchText(*row.Ref, Column(row, language), lineBreak);
}

}  // namespace detail

}  // namespace axo
