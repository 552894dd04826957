#include "core/session/session_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <charconv>
#include <optional>
#include <variant>

#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/clock.h"
#include "platform/program_files.h"
#include "platform/prompts.h"
#include "platform/secret_store.h"
#include "platform/whole_file.h"

namespace qf {

namespace {

// How a key's value is read back from the file.
enum class Kind {
    Text,      // the value as it stands
    Initial,   // first three characters, then blanks trimmed
    Password,  // protected form or a plain legacy value
    Strict,    // the whole value must be a number
    Leading,   // the number the value begins with, 0 when none
};

using TextField = QString SessionSettings::*;
using NumberField = std::int16_t SessionSettings::*;

struct Key {
    const char* section;  // set on the first key of a section
    const char* name;
    Kind kind;
    std::variant<TextField, NumberField> field;
    // The value DefaultSettings assigns; no default for RegionalSetting.
    std::variant<std::monostate, const char*, int> fallback;
};

using S = SessionSettings;

// Every key in the order the file holds them.
const Key kKeys[] = {
    {"[DATABASE]", "DATABASE_LOCATION", Kind::Text, &S::DatabaseLocation, ""},
    {nullptr, "DATABASE_AUTOCONNECT", Kind::Leading, &S::DatabaseAutoConnect, 0},
    {nullptr, "DATABASE_AUTOTRANSFER", Kind::Leading, &S::DatabaseAutoTransfer, -1},
    {nullptr, "DATABASE_AUTORESPONDER", Kind::Leading, &S::DatabaseAutoResponder, 0},
    {nullptr, "DATABASE_AUTOMESSAGES", Kind::Leading, &S::DatabaseAutoMessages, -1},
    {nullptr, "DATABASE_ADMINISTRATE", Kind::Leading, &S::DatabaseAdministrate, 0},

    {"[DISPLAY]", "DISPLAY_INTRO_SCREEN", Kind::Leading, &S::DisplayIntroScreen, -1},
    {nullptr, "DISPLAY_TOOLBAR", Kind::Leading, &S::DisplayToolbar, -1},
    {nullptr, "DISPLAY_STATUSBAR", Kind::Leading, &S::DisplayStatusbar, -1},
    {nullptr, "DISPLAY_PROGRESSBAR", Kind::Leading, &S::DisplayProgressbar, -1},
    {nullptr, "STATUSBAR_DEBUG", Kind::Leading, &S::StatusbarDebug, -1},
    {nullptr, "STATUSBAR_CONNECTION_STATUS", Kind::Leading, &S::StatusbarConnectionStatus, -1},
    {nullptr, "STATUSBAR_ENGINEER", Kind::Leading, &S::StatusbarEngineer, -1},
    {nullptr, "STATUSBAR_ADMIN_MODE", Kind::Leading, &S::StatusbarAdminMode, -1},
    {nullptr, "STATUSBAR_DATE", Kind::Leading, &S::StatusbarDate, 0},
    {nullptr, "STATUSBAR_TIME", Kind::Leading, &S::StatusbarTime, 0},
    {nullptr, "STATUSBAR_CONTRACT", Kind::Leading, &S::StatusbarContract, -1},
    {nullptr, "MENUBAR_FILE", Kind::Leading, &S::MenubarFile, -1},
    {nullptr, "MENUBAR_EDIT", Kind::Leading, &S::MenubarEdit, -1},
    {nullptr, "MENUBAR_DATABASE", Kind::Leading, &S::MenubarDatabase, -1},
    {nullptr, "MENUBAR_FAULTS", Kind::Leading, &S::MenubarFaults, -1},
    {nullptr, "MENUBAR_RESPONDER", Kind::Leading, &S::MenubarResponder, -1},
    {nullptr, "MENUBAR_STATISTICS", Kind::Leading, &S::MenubarStatistics, -1},
    {nullptr, "MENUBAR_HELP", Kind::Leading, &S::MenubarHelp, -1},

    {"[USER]", "USER_INITIAL", Kind::Initial, &S::CurrentUserInitial, ""},
    {nullptr, "ADMIN_USER", Kind::Strict, &S::AdminUser, -1},

    {"[DEBUG]", "DEBUG_ON", Kind::Leading, &S::DebugOn, -1},
    {nullptr, "DEBUG_FILENAME", Kind::Text, &S::DebugFileName, "QFERN.DBG"},
    {nullptr, "DEBUG_SHORTCUT", Kind::Leading, &S::DebugShortcut, 0},

    {"[SESSION PREFERENCES]", "AUTO_SAVE_CONFIG", Kind::Leading, &S::AutoSaveConfig, -1},
    {nullptr, "CONTRACT_CHECKING", Kind::Leading, &S::ContractChecking, 0},
    {nullptr, "CALL_CHECKING", Kind::Leading, &S::CallChecking, 0},
    {nullptr, "CALL_CHECKING_NUMBER", Kind::Text, &S::CallCheckingNumber, "25"},
    {nullptr, "EXCEL_PATH", Kind::Text, &S::ExcelPath, ""},
    {nullptr, "FAULT_QUICKFIND", Kind::Leading, &S::FaultQuickFind, 0},
    {nullptr, "FAULT_REPORT_LOCATION", Kind::Text, &S::FaultReportLocation, "FAULT.RPT"},
    {nullptr, "PRINT_ONEXIT", Kind::Leading, &S::PrintOnExit, 0},
    {nullptr, "EMAIL_ONEXIT", Kind::Leading, &S::EmailOnExit, 0},
    {nullptr, "AUTO_CAPSLOCK", Kind::Leading, &S::AutoCapsLock, -1},
    {nullptr, "TITLE_DESCRIPTION", Kind::Text, &S::TitleDescription, "default session"},
    {nullptr, "FAULT_ACCESS_UNLIMITED", Kind::Leading, &S::FaultAccessUnlimited, -1},
    {nullptr, "DATE_MANUAL_EDIT", Kind::Leading, &S::DateManualEdit, 0},
    {nullptr, "REGIONAL_SETTING", Kind::Leading, &S::RegionalSetting, std::monostate{}},
    {nullptr, "HELP_AVAILABLE", Kind::Leading, &S::HelpAvailable, -1},
    {nullptr, "WIZARD_ON_STARTUP", Kind::Leading, &S::WizardOnStartup, -1},

    {"[DETAIL NANNY]", "NEWFAULT_DETAIL_CHECKING", Kind::Leading, &S::NewFaultDetailChecking, -1},
    {nullptr, "NANNY_CUSTOMER", Kind::Leading, &S::NannyCustomer, -1},
    {nullptr, "NANNY_CONTACT", Kind::Leading, &S::NannyContact, -1},
    {nullptr, "NANNY_CONTACT_TELNO", Kind::Leading, &S::NannyContactTelno, 0},
    {nullptr, "NANNY_PROBLEMBRIEF", Kind::Leading, &S::NannyProblemBrief, -1},
    {nullptr, "NANNY_PRODUCT", Kind::Leading, &S::NannyProduct, 0},
    {nullptr, "NANNY_OS", Kind::Leading, &S::NannyOs, 0},
    {nullptr, "NANNY_HARDWARE", Kind::Leading, &S::NannyHardware, 0},

    {"[EMAIL RESPONDER]", "RESPONDER_ENABLED", Kind::Leading, &S::ResponderEnabled, 0},
    {nullptr, "RESPONDER_POP_HOSTNAME", Kind::Text, &S::ResponderPopHostname, ""},
    {nullptr, "RESPONDER_POP_PORT", Kind::Leading, &S::ResponderPopPort, 110},
    {nullptr, "RESPONDER_POP_USERNAME", Kind::Text, &S::ResponderPopUsername, ""},
    {nullptr, "RESPONDER_POP_PASSWORD", Kind::Password, &S::ResponderPopPassword, ""},
    {nullptr, "RESPONDER_SMTP_HOSTNAME", Kind::Text, &S::ResponderSmtpHostname, ""},
    {nullptr, "RESPONDER_SMTP_PORT", Kind::Leading, &S::ResponderSmtpPort, 25},
    {nullptr, "RESPONDER_SMTP_RETURNADDRESS", Kind::Text, &S::ResponderSmtpReturnAddress, ""},
    {nullptr, "RESPONDER_COMMS_TIMEOUT", Kind::Leading, &S::ResponderCommsTimeout, 1},
    {nullptr, "RESPONDER_LOGFILE", Kind::Text, &S::ResponderLogFile, "QFERN.RLF"},
};

const QByteArray kLineEnd("\r\n");

// The file is single-byte text in the system's code page. Here that is
// UTF-8, but a file from elsewhere may be in Windows-1252: a file that is not
// valid UTF-8 is read as that, and written back in it, so a path or a name
// in it still names what it named.
enum class Encoding { Utf8, Windows1252 };

// Windows-1252 from 0x80 to 0x9F; below is ASCII, above Latin-1. The five
// bytes it leaves undefined stand for the control character of the same
// number, so every byte reads and writes back as it was.
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

// nullopt when the text holds a character Windows-1252 has no byte for;
// with replace, such a character is written as "?" instead.
std::optional<QByteArray> toWindows1252(const QString& text, bool replace = false)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += char(u);
            continue;
        }
        const auto* end = std::end(kWindows1252High);
        const auto* at = std::find(std::begin(kWindows1252High), end, u);
        if (at != end) bytes += char(0x80 + (at - std::begin(kWindows1252High)));
        else if (replace) bytes += '?';
        else return std::nullopt;
    }
    return bytes;
}

// The text of bytes as UTF-8, or nullopt when they are not valid UTF-8. A
// byte order mark is kept as a character, as the reader always kept it.
std::optional<QString> fromValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

QString decoded(const QByteArray& bytes, Encoding encoding)
{
    return encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

std::optional<QByteArray> encoded(const QString& text, Encoding encoding)
{
    if (encoding == Encoding::Utf8) return text.toUtf8();
    return toWindows1252(text);
}

// The path a session file is known by, for telling whether a save writes
// the file that was read.
QString sessionFileIdentity(const QString& path)
{
    return QFileInfo(resolveProgramFile(path)).absoluteFilePath();
}

const Key* findKey(const QString& name)
{
    for (const Key& key : kKeys)
        if (name == QLatin1String(key.name)) return &key;
    return nullptr;
}

// The key of a key line ("KEY=value", the key before the first "="); null
// for an item that is no key line or whose key is unknown.
const Key* keyOfItem(const QString& item)
{
    const qsizetype equals = item.indexOf(QLatin1Char('='));
    return equals < 0 ? nullptr : findKey(item.left(equals));
}

bool isBlankOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Reads a decimal number (sign, digits, fraction, exponent) from the start
// of text. Returns the number and how many characters it took, or nullopt
// when text does not begin with one. Independent of the C locale.
std::optional<std::pair<double, qsizetype>> readNumber(const QString& text)
{
    const qsizetype n = text.size();
    auto isSign = [&](qsizetype at) {
        return at < n && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'));
    };
    auto isDigit = [&](qsizetype at) {
        return at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9');
    };

    qsizetype i = 0;
    const bool negative = isSign(i) && text[i] == QLatin1Char('-');
    if (isSign(i)) ++i;
    const qsizetype mantissaStart = i;
    // The decimal place of the first non-zero digit: the value lies between
    // 10^(place-1) and 10^place before the exponent is applied.
    std::optional<long long> place;
    bool anyDigit = false;
    while (isDigit(i)) {
        if (!place && text[i] != QLatin1Char('0')) place = 0;
        if (place) ++*place;
        ++i;
        anyDigit = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        long long leadingZeros = 0;
        while (isDigit(j)) {
            if (!place) {
                if (text[j] != QLatin1Char('0')) place = -leadingZeros;
                else ++leadingZeros;
            }
            ++j;
        }
        if (anyDigit || j > i + 1) {
            anyDigit = true;
            i = j;
        }
    }
    if (!anyDigit) return std::nullopt;
    qsizetype end = i;
    long long exponent = 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        const bool negativeExponent = isSign(j) && text[j] == QLatin1Char('-');
        if (isSign(j)) ++j;
        const qsizetype digitsStart = j;
        for (; isDigit(j); ++j) // far beyond any double's range is enough
            exponent = std::min(exponent * 10 + (text[j].unicode() - '0'), 1000000000LL);
        // An "e" without digits is not part of the number.
        if (j > digitsStart) end = j;
        else exponent = 0;
        if (negativeExponent) exponent = -exponent;
    }

    QByteArray ascii = text.mid(mantissaStart, end - mantissaStart).toLatin1();
    ascii.replace("e+", "e").replace("E+", "E");
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(),
                                           value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Out of range either way: too large overflows, too small is 0. The
        // magnitude tells them apart, not the exponent's sign (0.000...1 has
        // none, 1000...0e-50 may still be huge).
        value = place && *place + exponent > 0 ? HUGE_VAL : 0.0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return std::pair{negative ? -value : value, end};
}

// Rounds halves to the even whole number and keeps the 16-bit range.
std::optional<std::int16_t> toInt16(double value)
{
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::nearbyint(value); // default rounding: halves to even
    if (whole < -32768.0 || whole > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

// The number the value begins with; blanks and tabs anywhere are ignored,
// and a value that begins with no number gives 0.
std::optional<std::int16_t> leadingNumber(const QString& value)
{
    QString packed;
    packed.reserve(value.size());
    for (QChar c : value)
        if (!isBlankOrTab(c)) packed += c;
    const auto number = readNumber(packed);
    return toInt16(number ? number->first : 0.0);
}

// The whole value as a number, blanks around it allowed.
std::optional<std::int16_t> wholeNumber(const QString& value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isBlankOrTab(value[begin])) ++begin;
    while (end > begin && isBlankOrTab(value[end - 1])) --end;
    const QString core = value.mid(begin, end - begin);
    const auto number = readNumber(core);
    if (!number || number->second != core.size()) return std::nullopt;
    return toInt16(number->first);
}

// The first three characters (whole characters, not halves of one), then
// blanks removed at both ends.
QString initials(const QString& value)
{
    qsizetype units = 0;
    for (int taken = 0; taken < 3 && units < value.size(); ++taken)
        units += value[units].isHighSurrogate() && units + 1 < value.size() ? 2 : 1;
    QString text = value.left(units);
    while (text.startsWith(QLatin1Char(' '))) text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

// Splits the file's text into items at commas and line ends (CR LF, lone CR,
// lone LF). Blanks at the start of an item are skipped; an item that begins
// with a double quote runs to the next one, and what follows the closing
// quote up to the next comma or line end is dropped.
QStringList readItems(const QString& text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isEnd = [&](qsizetype at) {
        return text[at] == QLatin1Char(',') || text[at] == QLatin1Char('\r')
               || text[at] == QLatin1Char('\n');
    };
    auto skipDelimiter = [&] {
        if (i >= n) return;
        if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            i += 2;
        else
            ++i;
    };
    while (i < n) {
        while (i < n && text[i] == QLatin1Char(' ')) ++i;
        if (i < n && text[i] == QLatin1Char('"')) {
            const qsizetype start = ++i;
            while (i < n && text[i] != QLatin1Char('"')) ++i;
            items << text.mid(start, i - start);
            if (i < n) ++i;
            while (i < n && !isEnd(i)) ++i;
        } else {
            const qsizetype start = i;
            while (i < n && !isEnd(i)) ++i;
            items << text.mid(start, i - start);
        }
        skipDelimiter();
    }
    return items;
}

// One key line as it is written. A text holding a comma is written with the
// whole line in double quotes, so the reader takes it as one item. nullopt
// for a value the file cannot hold, and for any line the reader would not
// take back as exactly this item: a save never writes a line that loads as
// something else.
std::optional<QByteArray> keyLine(const char* name, const QString& value, Encoding encoding)
{
    if (!sessionValueProblem(value).isEmpty()) return std::nullopt;
    const QString line = QLatin1String(name) + QLatin1Char('=') + value;
    const auto text = encoded(line, encoding);
    if (!text) return std::nullopt;
    const QByteArray bytes = (value.contains(QLatin1Char(',')) ? '"' + *text + '"' : *text) + kLineEnd;
    // Also catches a text the file's encoding changes (half a character).
    if (readItems(decoded(bytes, encoding)) != QStringList{line}) return std::nullopt;
    return bytes;
}

// The whole file, or nullopt when the password cannot be protected (it is
// never written in the clear) or a value cannot be held.
std::optional<QByteArray> fileContent(const SessionSettings& s, Encoding encoding)
{
    const QDateTime t = now();
    QByteArray out;
    // The reader skips the header lines, so a character of the locale's date
    // that Windows-1252 lacks may as well be a "?" there.
    auto line = [&out, encoding](const QString& text) {
        out += (encoding == Encoding::Utf8 ? text.toUtf8() : *toWindows1252(text, true)) + kLineEnd;
    };
    line(versionHeaderLine());
    line(QString());
    line(headerRule());
    line(QStringLiteral("Session File - Created on ") + shortDateText(t) + QLatin1Char(' ')
         + timeText(t));
    line(headerRule());
    line(QString());

    bool firstSection = true;
    for (const Key& key : kKeys) {
        if (key.section) {
            if (!firstSection) line(QString());
            firstSection = false;
            line(QLatin1String(key.section));
        }
        QString value;
        if (key.field.index() == 0) {
            value = s.*std::get<TextField>(key.field);
        } else {
            value = QString::number(s.*std::get<NumberField>(key.field));
        }
        if (key.kind == Kind::Password) {
            // Half a character would not come back from its protected form.
            if (QString::fromUtf8(value.toUtf8()) != value) return std::nullopt;
            const auto sealed = protectSecret(value);
            if (!sealed) return std::nullopt;
            value = *sealed;
        }
        // A file the program writes never starts the wizard again.
        if (qstrcmp(key.name, "WIZARD_ON_STARTUP") == 0) value = QStringLiteral("0");
        const auto written = keyLine(key.name, value, encoding);
        if (!written) return std::nullopt;
        out += *written;
    }
    // A file of Windows-1252 that happens to be valid UTF-8 would be read as
    // UTF-8, and so as other text.
    if (encoding == Encoding::Windows1252) {
        const auto asUtf8 = fromValidUtf8(out);
        if (asUtf8 && *asUtf8 != fromWindows1252(out)) return std::nullopt;
    }
    return out;
}

void setBusy(bool busy)
{
    if (MainWindowPort* window = mainWindow()) window->setBusyPointer(busy);
}

} // namespace

QString sessionValueProblem(const QString& value)
{
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        return QStringLiteral("cannot hold a line break");
    if (value.contains(QLatin1Char(',')) && value.contains(QLatin1Char('"')))
        return QStringLiteral("cannot hold a double quote together with a comma");
    return {};
}

bool SaveSessionFile(const QString& path)
{
    setBusy(true);
    LogStatus(QStringLiteral("Attempting to save configuration"));

    // A file read as Windows-1252 is written back in it; any other in UTF-8.
    const QString& readAsWindows1252 = appState().Windows1252SessionFile;
    const Encoding encoding = !readAsWindows1252.isEmpty() && sessionFileIdentity(path) == readAsWindows1252
                                  ? Encoding::Windows1252
                                  : Encoding::Utf8;
    // Written beside the target and renamed over it, so a failure part-way
    // leaves the previous file whole.
    bool saved = false;
    if (const auto content = fileContent(settings(), encoding))
        saved = writeWholeFile(resolveProgramFile(path), *content);

    setBusy(false);
    if (!saved) {
        messageBox(QStringLiteral("Unable to save configuration file"), BoxIcon::Exclamation,
                   QStringLiteral("Configuration Save Failure"));
        return false;
    }
    LogStatus(QStringLiteral("Configuration saved successfully"));
    return true;
}

void LoadSessionFile(const QString& path)
{
    std::optional<QByteArray> bytes;
    {
        QFile file(resolveProgramFile(path));
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray all = file.readAll();
            if (file.error() == QFileDevice::NoError) bytes = std::move(all);
        }
    }
    const std::optional<QString> utf8 = bytes ? fromValidUtf8(*bytes) : std::nullopt;
    const QStringList items = bytes ? readItems(utf8 ? *utf8 : fromWindows1252(*bytes)) : QStringList();
    // A file in which not one key is recognised (random bytes, another
    // program's file, an empty file) is no session file: it is taken as a
    // corrupt one, as one that cannot be read is, and left on disk as it is.
    // One recognised key makes it a session file, whose missing keys keep
    // what they hold.
    const bool sessionFile =
        std::any_of(items.begin(), items.end(), [](const QString& item) { return keyOfItem(item) != nullptr; });
    if (!sessionFile) {
        messageBox(QStringLiteral("Unable to open session file, corrupt or missing, will "
                                  "continue with default session settings"),
                   BoxIcon::Exclamation, QStringLiteral("Quillfern Session Error"));
        DefaultSettings();
        return;
    }
    appState().Windows1252SessionFile = utf8 ? QString() : sessionFileIdentity(path);
    for (const QString& item : items) ParseSessionLine(item);
}

void ParseSessionLine(const QString& item)
{
    const Key* key = keyOfItem(item);
    if (!key) return;
    const QString value = item.mid(item.indexOf(QLatin1Char('=')) + 1);
    SessionSettings& s = settings();

    switch (key->kind) {
    case Kind::Text:
        s.*std::get<TextField>(key->field) = value;
        return;
    case Kind::Initial:
        s.*std::get<TextField>(key->field) = initials(value);
        return;
    case Kind::Password:
        if (!isProtectedSecret(value)) {
            // Files from before the password was protected hold it plain;
            // the next save writes it protected.
            s.*std::get<TextField>(key->field) = value;
        } else if (const auto plain = unprotectSecret(value)) {
            s.*std::get<TextField>(key->field) = *plain;
        } else {
            (s.*std::get<TextField>(key->field)).clear();
            LogStatus(QStringLiteral("Unable to read the stored POP3 password"));
        }
        return;
    case Kind::Strict:
    case Kind::Leading: {
        const auto number = key->kind == Kind::Strict ? wholeNumber(value) : leadingNumber(value);
        if (!number) {
            LogStatus(QStringLiteral("String conversion failure"));
            return;
        }
        s.*std::get<NumberField>(key->field) = *number;
        return;
    }
    }
}

void DefaultSettings()
{
    SessionSettings& s = settings();
    for (const Key& key : kKeys) {
        if (const auto* text = std::get_if<const char*>(&key.fallback))
            s.*std::get<TextField>(key.field) = QString::fromLatin1(*text);
        else if (const auto* number = std::get_if<int>(&key.fallback))
            s.*std::get<NumberField>(key.field) = static_cast<std::int16_t>(*number);
    }
}

} // namespace qf
