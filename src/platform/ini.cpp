#include "platform/ini.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// One line of the file. Lines we do not change are written back from `raw`,
// so comments, odd lines and text in other encodings survive every write.
struct Line {
    enum Kind { Other, Section, Key };
    QByteArray raw; // without the line ending
    Kind kind = Other;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed, quotes still on
};

// Files are UTF-8; a line that is not (older files and the exchange file may
// be single-byte text) is taken as Latin-1 so that no byte is ever an error.
QString decodeLine(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

Line parseLine(const QByteArray& raw)
{
    Line line;
    line.raw = raw;
    const QString text = decodeLine(raw).trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')))
        return line;

    if (text.startsWith(QLatin1Char('['))) {
        // A header is "[name]" with nothing but a comment after it. A line
        // such as "[abc]*=Alias" is a key whose name begins with a set: the
        // alias table stores masks as key names.
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 0) {
            const QString rest = text.mid(close + 1).trimmed();
            if (rest.isEmpty() || rest.startsWith(QLatin1Char(';'))) {
                line.kind = Line::Section;
                line.name = text.mid(1, close - 1).trimmed();
                return line;
            }
        }
    }

    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return line; // stray text: kept, never a key
    const QString name = text.left(eq).trimmed();
    if (name.isEmpty())
        return line;
    line.kind = Line::Key;
    line.name = name;
    line.value = text.mid(eq + 1).trimmed();
    return line;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a name or value would split the line and could plant
// keys or sections of its own; the format cannot carry one, so it becomes a blank.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

class IniDocument {
public:
    // The text of a file as read; no bytes at all is an empty file.
    static IniDocument parse(QByteArray data)
    {
        IniDocument doc;
        if (data.startsWith("\xEF\xBB\xBF")) {
            doc.bom_ = true;
            data.remove(0, 3);
        }
        if (data.contains("\r\n"))
            doc.eol_ = "\r\n";
        if (data.isEmpty())
            return doc;
        if (data.endsWith('\n'))
            data.chop(1);
        const QList<QByteArray> parts = data.split('\n');
        doc.lines_.reserve(parts.size());
        for (QByteArray part : parts) {
            if (part.endsWith('\r'))
                part.chop(1);
            doc.lines_.append(parseLine(part));
        }
        return doc;
    }

    void save(const QString& fileName) const
    {
        QByteArray data;
        if (bom_)
            data += "\xEF\xBB\xBF";
        for (const Line& line : lines_) {
            data += line.raw;
            data += eol_;
        }
        // QSaveFile writes a temporary file and renames it over the old one,
        // so a crash or a full disk never leaves half a settings file. A
        // folder that refuses new files (a shared folder where users may
        // only change the files already there) gets the file rewritten in
        // place; the lock keeps readers out meanwhile.
        QSaveFile file(fileName);
        file.setDirectWriteFallback(true);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
            throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName));
    }

    const QList<Line>& lines() const { return lines_; }

    // Calls f(index) for every line inside a section of that name (any of its
    // occurrences, in file order), headers excluded.
    template <typename F>
    void forEachLineIn(const QString& section, F f) const
    {
        bool inside = false;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const Line& line = lines_[i];
            if (line.kind == Line::Section)
                inside = sameName(line.name, section);
            else if (inside)
                f(i);
        }
    }

    std::optional<qsizetype> findKey(const QString& section, const QString& ident) const
    {
        std::optional<qsizetype> found;
        forEachLineIn(section, [&](qsizetype i) {
            if (!found && lines_[i].kind == Line::Key && sameName(lines_[i].name, ident))
                found = i;
        });
        return found;
    }

    bool hasSection(const QString& section) const
    {
        for (const Line& line : lines_)
            if (line.kind == Line::Section && sameName(line.name, section))
                return true;
        return false;
    }

    QStringList keys(const QString& section) const
    {
        QStringList names;
        forEachLineIn(section, [&](qsizetype i) {
            const Line& line = lines_[i];
            if (line.kind == Line::Key && !names.contains(line.name, Qt::CaseInsensitive))
                names.append(line.name);
        });
        return names;
    }

    QStringList sections() const
    {
        QStringList names;
        for (const Line& line : lines_)
            if (line.kind == Line::Section && !names.contains(line.name, Qt::CaseInsensitive))
                names.append(line.name);
        return names;
    }

    void setValue(const QString& section, const QString& ident, const QString& value)
    {
        if (const auto at = findKey(section, ident)) {
            // The key keeps the spelling it already has in the file.
            lines_[*at] = makeKey(lines_[*at].name, value);
            return;
        }
        qsizetype header = -1;
        qsizetype lastKey = -1;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const Line& line = lines_[i];
            if (line.kind == Line::Section) {
                if (header >= 0)
                    break;
                if (sameName(line.name, section))
                    header = lastKey = i;
            } else if (header >= 0 && line.kind == Line::Key) {
                lastKey = i;
            }
        }
        if (header >= 0) {
            lines_.insert(lastKey + 1, makeKey(oneLine(ident).trimmed(), value));
            return;
        }
        if (!lines_.isEmpty() && !lines_.last().raw.trimmed().isEmpty())
            lines_.append(Line{});
        lines_.append(parseLine('[' + oneLine(section).trimmed().toUtf8() + ']'));
        lines_.append(makeKey(oneLine(ident).trimmed(), value));
    }

    bool removeKey(const QString& section, const QString& ident)
    {
        QList<qsizetype> doomed;
        forEachLineIn(section, [&](qsizetype i) {
            if (lines_[i].kind == Line::Key && sameName(lines_[i].name, ident))
                doomed.append(i);
        });
        for (qsizetype k = doomed.size() - 1; k >= 0; --k)
            lines_.removeAt(doomed[k]);
        return !doomed.isEmpty();
    }

    bool removeSection(const QString& section)
    {
        bool removed = false;
        bool inside = false;
        QList<Line> kept;
        kept.reserve(lines_.size());
        for (const Line& line : lines_) {
            if (line.kind == Line::Section)
                inside = sameName(line.name, section);
            if (inside)
                removed = true;
            else
                kept.append(line);
        }
        lines_ = std::move(kept);
        return removed;
    }

private:
    static Line makeKey(const QString& name, const QString& value)
    {
        // Parsed back from its own text, so the line is what a later read sees.
        return parseLine((name + QLatin1Char('=') + oneLine(value)).toUtf8());
    }

    QList<Line> lines_;
    QByteArray eol_ = "\n";
    bool bom_ = false;
};

namespace {

// The value as the profile functions hand it out: one pair of matching
// quotes around it removed, and no more than MaxValueLength characters.
QString readableValue(const QString& stored)
{
    QString value = stored;
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    if (value.size() > IniFile::MaxValueLength) {
        qsizetype cut = IniFile::MaxValueLength;
        if (value.at(cut - 1).isHighSurrogate())
            --cut; // never leave half a character behind
        value.truncate(cut);
    }
    return value;
}

// Decimal with an optional sign, or hexadecimal after "$" or "0x" (up to 32
// bits, taken as the signed value the bits make, as the runtime does).
std::optional<int> parseInteger(const QString& text)
{
    QStringView s(text);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s = s.mid(1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s = s.mid(2);
    }
    if (s.isEmpty())
        return std::nullopt;
    quint64 magnitude = 0;
    for (const QChar c : s) {
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
            : base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')
            ? c.toLower().unicode() - 'a' + 10
            : -1;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 16) {
        const auto bits = static_cast<quint32>(magnitude);
        return static_cast<qint32>(negative ? 0u - bits : bits);
    }
    const qint64 signedValue = negative ? -static_cast<qint64>(magnitude) : static_cast<qint64>(magnitude);
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(signedValue);
}


[[noreturn]] void unableToWrite(const QString& fileName)
{
    throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName));
}

// An open descriptor of the file, closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// How long a lock is waited for before the holder counts as gone astray (a
// file on a network share whose lock was never given back).
constexpr int LockPatienceMs = 20000;

bool lockFile(int fd, int operation)
{
    // Polled rather than blocking, so a lock that is never released cannot
    // hang the program.
    long waitedUs = 0, napUs = 200;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return false;
        if (waitedUs >= LockPatienceMs * 1000L)
            return false;
        const timespec nap{0, napUs * 1000};
        ::nanosleep(&nap, nullptr);
        waitedUs += napUs;
        napUs = std::min(napUs * 2, 20000L);
    }
}

// Whether the descriptor still names the file at path: a writer that got the
// lock after another replaced the file holds the lock of the old one.
bool stillThere(int fd, const QByteArray& path)
{
    struct stat open{}, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

// All bytes of the descriptor from its start; false on a read error.
bool readAll(int fd, QByteArray& data)
{
    data.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.append(buffer, n);
    }
}

// The file's bytes as one consistent whole, read under the shared lock; a
// missing or unreadable file is empty.
QByteArray readLocked(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    for (int attempt = 0;; ++attempt) {
        Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0)
            return {};
        // A lock that cannot be had (a share without locks, a stuck holder)
        // still lets the file be read: the writers replace it whole.
        const bool locked = lockFile(fd.get(), LOCK_SH);
        if (locked && !stillThere(fd.get(), path) && attempt < 100)
            continue;
        QByteArray data;
        if (!readAll(fd.get(), data))
            return {};
        return data;
    }
}

} // namespace

IniSnapshot::IniSnapshot() : doc_(std::make_shared<IniDocument>()) {}

IniSnapshot::IniSnapshot(std::shared_ptr<IniDocument> doc) : doc_(std::move(doc)) {}

QString IniSnapshot::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    if (const auto at = doc_->findKey(section, ident))
        return readableValue(doc_->lines()[*at].value);
    return defaultValue;
}

int IniSnapshot::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    return parseInteger(ReadString(section, ident, QString())).value_or(defaultValue);
}

bool IniSnapshot::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

QStringList IniSnapshot::ReadSection(const QString& section) const
{
    return doc_->keys(section);
}

QStringList IniSnapshot::ReadSections() const
{
    return doc_->sections();
}

QStringList IniSnapshot::ReadSectionValues(const QString& section) const
{
    QStringList result;
    for (const QString& key : doc_->keys(section))
        result.append(key + QLatin1Char('=') + readableValue(doc_->lines()[*doc_->findKey(section, key)].value));
    return result;
}

bool IniSnapshot::SectionExists(const QString& section) const
{
    return doc_->hasSection(section);
}

bool IniSnapshot::ValueExists(const QString& section, const QString& ident) const
{
    return doc_->findKey(section, ident).has_value();
}

void IniEdit::WriteString(const QString& section, const QString& ident, const QString& value)
{
    doc_->setValue(section, ident, value);
    changed_ = true;
}

void IniEdit::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void IniEdit::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniEdit::EraseSection(const QString& section)
{
    if (doc_->removeSection(section))
        changed_ = true;
}

void IniEdit::DeleteKey(const QString& section, const QString& ident)
{
    if (doc_->removeKey(section, ident))
        changed_ = true;
}

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {}

IniSnapshot IniFile::Snapshot() const
{
    return IniSnapshot(std::make_shared<IniDocument>(IniDocument::parse(readLocked(fileName_))));
}

void IniFile::Update(const std::function<void(IniEdit&)>& change)
{
    const QByteArray path = QFile::encodeName(fileName_);
    for (int attempt = 0;; ++attempt) {
        if (attempt > 1000)
            unableToWrite(fileName_);
        Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) {
            if (errno != ENOENT)
                unableToWrite(fileName_); // there, but not ours to read: never written over
            // A missing file: made only when there is something to write.
            IniEdit probe(std::make_shared<IniDocument>());
            change(probe);
            if (!probe.changed())
                return;
            fd.reset(::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (fd.get() < 0) {
                if (errno == EEXIST)
                    continue; // another writer made it first: start again with its text
                unableToWrite(fileName_);
            }
        }
        if (!lockFile(fd.get(), LOCK_EX))
            unableToWrite(fileName_);
        if (!stillThere(fd.get(), path))
            continue; // replaced while we waited: lock the new one
        QByteArray data;
        if (!readAll(fd.get(), data))
            unableToWrite(fileName_);
        IniEdit edit(std::make_shared<IniDocument>(IniDocument::parse(std::move(data))));
        change(edit);
        if (edit.changed())
            edit.doc_->save(fileName_);
        return;
    }
}

QString IniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    return Snapshot().ReadString(section, ident, defaultValue);
}

int IniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    return Snapshot().ReadInteger(section, ident, defaultValue);
}

bool IniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return Snapshot().ReadBool(section, ident, defaultValue);
}

void IniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    Update([&](IniEdit& e) { e.WriteString(section, ident, value); });
}

void IniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::ReadSection(const QString& section) const
{
    return Snapshot().ReadSection(section);
}

QStringList IniFile::ReadSections() const
{
    return Snapshot().ReadSections();
}

QStringList IniFile::ReadSectionValues(const QString& section) const
{
    return Snapshot().ReadSectionValues(section);
}

bool IniFile::SectionExists(const QString& section) const
{
    return Snapshot().SectionExists(section);
}

bool IniFile::ValueExists(const QString& section, const QString& ident) const
{
    return Snapshot().ValueExists(section, ident);
}

void IniFile::EraseSection(const QString& section)
{
    Update([&](IniEdit& e) { e.EraseSection(section); });
}

void IniFile::DeleteKey(const QString& section, const QString& ident)
{
    Update([&](IniEdit& e) { e.DeleteKey(section, ident); });
}
