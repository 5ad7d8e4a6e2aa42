#include "platform/ini.h"

#include "platform/ini_document.h"
#include "platform/safewrite.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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

// How long a lock is waited for before its holder counts as gone astray
// (another program holding it, a lock on a network share never given back).
// Readers need the lock only against an in-place write, so they wait less.
constexpr long ReaderPatienceMs = 1500;
constexpr long WriterPatienceMs = 4000;

// The state of the program's dealings with each file, kept for the run.
struct FileState {
    // The file as last parsed, and the stamp it had then.
    struct Stamp {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = -1;
        timespec mtime{}, ctime{};
        bool operator==(const Stamp& o) const
        {
            return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec
                && mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec
                && ctime.tv_nsec == o.ctime.tv_nsec;
        }
    } stamp;
    std::shared_ptr<const IniDocument> doc;
    // Changed within the clock's last tick before it was read: another
    // change in that tick would leave the stamp alone, so it is read again.
    bool racy = true;
    // A lock wait on this file gave up: later ones in this run do not wait
    // again until the lock has been had once more, so that one stuck lock
    // costs one wait, however many reads and writes follow.
    bool lockStuck = false;
    bool lockTold = false;
};

std::mutex stateMutex;
std::function<void(const QString&)> lockNotice;
std::atomic<quint64> readCount{0}, parseCount{0};

QHash<QString, FileState>& states()
{
    static QHash<QString, FileState> map;
    return map;
}

std::optional<FileState::Stamp> stampOf(const QByteArray& path)
{
    struct stat st{};
    if (::stat(path.constData(), &st) != 0)
        return std::nullopt;
    FileState::Stamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    return s;
}

timespec now()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// Whether the file changed less than a coarse clock tick before `at`.
bool changedJustBefore(const FileState::Stamp& s, const timespec& at)
{
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return ns(at) - std::max(ns(s.mtime), ns(s.ctime)) < 50'000'000;
}

bool lockFile(const QString& fileName, int fd, int operation, long patienceMs)
{
    {
        const std::lock_guard guard(stateMutex);
        if (states()[fileName].lockStuck)
            patienceMs = 0;
    }
    // Polled rather than blocking, so a lock that is never released cannot
    // hang the program.
    long waitedUs = 0, napUs = 200;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0) {
            const std::lock_guard guard(stateMutex);
            states()[fileName].lockStuck = false;
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || waitedUs >= patienceMs * 1000L)
            break;
        const timespec nap{0, napUs * 1000};
        ::nanosleep(&nap, nullptr);
        waitedUs += napUs;
        napUs = std::min(napUs * 2, 20000L);
    }
    std::function<void(const QString&)> tell;
    {
        const std::lock_guard guard(stateMutex);
        FileState& state = states()[fileName];
        state.lockStuck = true;
        // Before anyone listens (the program's first reads) it stays untold.
        if (!state.lockTold && lockNotice) {
            state.lockTold = true;
            tell = lockNotice;
        }
    }
    if (tell)
        tell(fileName);
    return false;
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
    struct stat st{};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        data.reserve(qsizetype(st.st_size));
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

bool readFile(const QByteArray& path, QByteArray& data)
{
    Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    return fd.get() >= 0 && readAll(fd.get(), data);
}

// The file's bytes as one consistent whole; a missing or unreadable file is
// empty. Files replaced by rename are whole whenever they are read; the
// shared lock only keeps out an in-place writer. When the lock cannot be
// had, the backup an in-place writer keeps while at work holds the file as
// it was before.
QByteArray readConsistent(const QString& fileName, const QByteArray& path)
{
    for (int attempt = 0;; ++attempt) {
        Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0)
            return {};
        const bool locked = lockFile(fileName, fd.get(), LOCK_SH, ReaderPatienceMs);
        if (locked && !stillThere(fd.get(), path) && attempt < 100)
            continue;
        QByteArray data;
        const QByteArray backup = QFile::encodeName(InPlaceBackupPath(fileName));
        // A backup beside the file means an in-place write is at work, or
        // one was cut off: the backup is the last whole file.
        if (readFile(backup, data))
            return data;
        if (!readAll(fd.get(), data))
            return {};
        return data;
    }
}

// The parsed file, from memory while its stamp shows no change since it
// was last parsed. A missing file parses as empty.
std::shared_ptr<const IniDocument> loadDocument(const QString& fileName)
{
    ++readCount;
    const QByteArray path = QFile::encodeName(fileName);
    const timespec readAt = now();
    const auto before = stampOf(path);
    {
        const std::lock_guard guard(stateMutex);
        FileState& state = states()[fileName];
        if (before && state.doc && !state.racy && state.stamp == *before)
            return state.doc;
        if (!before && state.doc && state.stamp.size < 0)
            return state.doc;
    }
    ++parseCount;
    auto doc = std::make_shared<const IniDocument>(IniDocument::parse(before ? readConsistent(fileName, path)
                                                                             : QByteArray()));
    const auto after = stampOf(path);
    const std::lock_guard guard(stateMutex);
    FileState& state = states()[fileName];
    // Kept only when the file stood still while it was read.
    if (after == before) {
        state.doc = doc;
        state.stamp = after ? *after : FileState::Stamp{};
        state.racy = after && changedJustBefore(*after, readAt);
    } else {
        state.doc.reset();
    }
    return doc;
}

// The program's own write leaves the cache with what it wrote.
void remember(const QString& fileName, std::shared_ptr<const IniDocument> doc)
{
    const auto stamp = stampOf(QFile::encodeName(fileName));
    const std::lock_guard guard(stateMutex);
    FileState& state = states()[fileName];
    state.doc = stamp ? std::move(doc) : nullptr;
    state.stamp = stamp ? *stamp : FileState::Stamp{};
    state.racy = !stamp || changedJustBefore(*stamp, now());
}

void forget(const QString& fileName)
{
    const std::lock_guard guard(stateMutex);
    states()[fileName].doc.reset();
}

} // namespace

IniSnapshot::IniSnapshot() : doc_(std::make_shared<const IniDocument>()) {}

IniSnapshot::IniSnapshot(std::shared_ptr<const IniDocument> doc) : doc_(std::move(doc)) {}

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
    if (edit_->setValue(section, ident, value))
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
    if (edit_->removeSection(section))
        changed_ = true;
}

void IniEdit::DeleteKey(const QString& section, const QString& ident)
{
    if (edit_->removeKey(section, ident))
        changed_ = true;
}

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {}

IniSnapshot IniFile::Snapshot() const
{
    return IniSnapshot(loadDocument(fileName_));
}

IniFile::Counts IniFile::ReadCounts()
{
    return {readCount.load(), parseCount.load()};
}

IniSnapshot IniFile::ParseText(const QByteArray& text)
{
    return IniSnapshot(std::make_shared<const IniDocument>(IniDocument::parse(text)));
}

QByteArray IniFile::EditText(const QByteArray& text, const std::function<void(IniEdit&)>& change)
{
    auto doc = std::make_shared<IniDocument>(IniDocument::parse(text));
    IniEdit edit(doc);
    change(edit);
    return edit.changed() ? doc->text() : text;
}

void IniFile::SetLockNotice(std::function<void(const QString& fileName)> notice)
{
    const std::lock_guard guard(stateMutex);
    lockNotice = std::move(notice);
}

void IniFile::Update(const std::function<void(IniEdit&)>& change)
{
    // A change that changes nothing in the file as it is needs neither the
    // lock nor a write.
    {
        IniEdit probe(std::make_shared<IniDocument>(*loadDocument(fileName_)));
        change(probe);
        if (!probe.changed())
            return;
    }
    const QByteArray path = QFile::encodeName(fileName_);
    for (int attempt = 0;; ++attempt) {
        if (attempt > 1000)
            unableToWrite(fileName_);
        bool created = false;
        Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) {
            if (errno != ENOENT)
                unableToWrite(fileName_); // there, but not ours to read: never written over
            fd.reset(::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (fd.get() < 0) {
                if (errno == EEXIST)
                    continue; // another writer made it first: start again with its text
                unableToWrite(fileName_);
            }
            created = true;
        }
        if (!lockFile(fileName_, fd.get(), LOCK_EX, WriterPatienceMs))
            unableToWrite(fileName_);
        if (!stillThere(fd.get(), path))
            continue; // replaced while we waited: lock the new one
        // An in-place write of another run was cut off: its backup is the
        // file as it was.
        RestoreInterruptedWrite(fileName_);
        QByteArray data;
        if (!readAll(fd.get(), data))
            unableToWrite(fileName_);
        auto doc = std::make_shared<IniDocument>(IniDocument::parse(data));
        IniEdit edit(doc);
        change(edit);
        if (!edit.changed())
            return;
        if (!WriteFileChecked(fileName_, doc->text(), &data).isEmpty()) {
            if (created)
                ::unlink(path.constData());
            forget(fileName_);
            unableToWrite(fileName_);
        }
        remember(fileName_, std::move(doc));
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
