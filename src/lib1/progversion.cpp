// The file version of a deliverable lives in an ELF note that the build adds
// to it (see cmake/StavoraVersion.cmake): section ".note.stavora.version",
// note name "Stavora", type 1, four 32-bit numbers major, minor, release,
// build. Everything read from the file is bounds-checked: any other file, or
// a damaged one, simply has no version.

#include "lib1/utils.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// The terminator is counted by sizeof, so the compare at the section loop also needs the name to
// end there; a longer name that only begins with this text does not match.
constexpr char kSectionName[] = ".note.stavora.version";
constexpr char kNoteName[] = "Stavora";
constexpr std::uint32_t kNoteType = 1;
// The note is a few dozen bytes; a larger section is not ours.
constexpr std::uint64_t kMaxSectionSize = 4096;

// Opens a candidate file, accepts it only with an ELF identity of a known class and byte order,
// and then serves bounds-checked reads; number and decode assemble integers in the file's own byte
// order.
class ElfFile {
public:
    explicit ElfFile(const QString& path) : file_(path) {}

    bool open()
    {
        if (!file_.open(QIODevice::ReadOnly))
            return false;
        size_ = std::uint64_t(file_.size());
        const QByteArray ident = read(0, 16);
        if (ident.size() != 16 || !ident.startsWith("\x7F" "ELF"))
            return false;
        const char cls = ident.at(4);
        const char data = ident.at(5);
        // Byte 4 is the class (1 for 32-bit, 2 for 64-bit) and byte 5 the byte order (1 little, 2
        // big); any other value refuses the file.
        if ((cls != 1 && cls != 2) || (data != 1 && data != 2))
            return false;
        is64_ = cls == 2;
        bigEndian_ = data == 2;
        return true;
    }

    QByteArray read(std::uint64_t offset, std::uint64_t length)
    {
        // Offset is checked before size_ - offset is taken, so the subtraction cannot wrap, and
        // length is compared against the room left rather than summed with offset, so a huge
        // length cannot overflow either. A short read also yields empty.
        if (offset > size_ || length > size_ - offset || !file_.seek(qint64(offset)))
            return QByteArray();
        QByteArray bytes = file_.read(qint64(length));
        return std::uint64_t(bytes.size()) == length ? bytes : QByteArray();
    }

    std::optional<std::uint64_t> number(std::uint64_t offset, int width)
    {
        const QByteArray b = read(offset, std::uint64_t(width));
        if (b.isEmpty())
            return std::nullopt;
        return decode(b, 0, width);
    }

    std::uint64_t decode(const QByteArray& b, int at, int width) const
    {
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i) {
            // Bytes are taken most significant first. For bytes 01 02 at width 2, little-endian
            // picks index 1 then 0 and gives 0x0201 (513); big-endian gives 0x0102 (258). Callers
            // pass offsets that lie inside b.
            const auto byte = std::uint8_t(b.at(at + (bigEndian_ ? i : width - 1 - i)));
            v = (v << 8) | byte;
        }
        return v;
    }

    bool is64() const { return is64_; }
    std::uint64_t size() const { return size_; }

private:
    QFile file_;
    std::uint64_t size_ = 0;
    bool is64_ = false;
    bool bigEndian_ = false;
};

struct Section {
    std::uint32_t name = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t link = 0;
};

QString readVersion(const QString& path)
{
    ElfFile elf(path);
    if (!elf.open())
        return QString();
    const bool w = elf.is64();
    // The section-header offset, entry size, entry count and names-table index sit at fixed header
    // offsets that differ between the 32- and 64-bit layouts.
    const auto shoff = elf.number(w ? 0x28 : 0x20, w ? 8 : 4);
    const auto shentsize = elf.number(w ? 0x3A : 0x2E, 2);
    const auto shnumField = elf.number(w ? 0x3C : 0x30, 2);
    const auto shstrndxField = elf.number(w ? 0x3E : 0x32, 2);
    if (!shoff || !shentsize || !shnumField || !shstrndxField || *shoff == 0 || *shoff >= elf.size())
        return QString();
    const std::uint64_t entSize = *shentsize;
    // Refusing entries shorter than a full section header keeps every decode in the section
    // lambda, up to offset 0x28 plus 4 bytes, inside the entry just read.
    if (entSize < (w ? 0x40u : 0x28u))
        return QString();

    auto section = [&](std::uint64_t index) -> std::optional<Section> {
        // shoff is already below the file size, so this subtraction cannot wrap; an entry that
        // still runs past the end is rejected by read.
        if (index > (elf.size() - *shoff) / entSize)
            return std::nullopt;
        const QByteArray h = elf.read(*shoff + index * entSize, entSize);
        if (h.isEmpty())
            return std::nullopt;
        Section s;
        s.name = std::uint32_t(elf.decode(h, 0, 4));
        s.offset = elf.decode(h, w ? 0x18 : 0x10, w ? 8 : 4);
        s.size = elf.decode(h, w ? 0x20 : 0x14, w ? 8 : 4);
        s.link = std::uint32_t(elf.decode(h, w ? 0x28 : 0x18, 4));
        return s;
    };

    // Files with very many sections keep the true counts in section 0.
    std::uint64_t shnum = *shnumField;
    std::uint64_t shstrndx = *shstrndxField;
    // Section 0's size then holds the true entry count, and its link holds the true names-table
    // index.
    if (shnum == 0 || shstrndx == 0xFFFF) {
        const auto first = section(0);
        if (!first)
            return QString();
        if (shnum == 0)
            shnum = first->size;
        if (shstrndx == 0xFFFF)
            shstrndx = first->link;
    }
    // A damaged count is cut to the entries that fit in the file, so it cannot drive a long loop
    // of failing reads.
    shnum = std::min<std::uint64_t>(shnum, (elf.size() - *shoff) / entSize);
    const auto names = section(shstrndx);
    if (!names || shstrndx >= shnum)
        return QString();

    const std::uint64_t wanted = sizeof(kSectionName); // with its terminator
    // Entry 0 is the null section, so the search starts at 1.
    for (std::uint64_t i = 1; i < shnum; ++i) {
        const auto s = section(i);
        // The name offset must lie inside the names table with room for the whole wanted name,
        // terminator included.
        if (!s || s->name >= names->size || names->size - s->name < wanted)
            continue;
        if (elf.read(names->offset + s->name, wanted) != QByteArray(kSectionName, int(wanted)))
            continue;
        if (s->size > kMaxSectionSize)
            continue;
        // If the section lies outside the file, read gives an empty array and the walk below does
        // nothing.
        const QByteArray notes = elf.read(s->offset, s->size);
        // Walk the notes of the section: header, name and description, each
        // padded to four bytes.
        std::uint64_t at = 0;
        // For the version note: namesz 8 pads to 8 and descsz 16 pads to 16, so descAt is at + 20
        // and next is at + 36.
        while (at + 12 <= std::uint64_t(notes.size())) {
            const std::uint64_t namesz = elf.decode(notes, int(at), 4);
            const std::uint64_t descsz = elf.decode(notes, int(at + 4), 4);
            const std::uint64_t type = elf.decode(notes, int(at + 8), 4);
            const std::uint64_t nameAt = at + 12;
            const std::uint64_t descAt = nameAt + ((namesz + 3) & ~std::uint64_t(3));
            const std::uint64_t next = descAt + ((descsz + 3) & ~std::uint64_t(3));
            // Capping both sizes keeps the padded sums from overflowing, and a note running past
            // the section ends the walk.
            if (namesz > kMaxSectionSize || descsz > kMaxSectionSize || next > std::uint64_t(notes.size()))
                break;
            if (type == kNoteType && namesz == sizeof(kNoteName) && descsz == 16
                && notes.mid(qsizetype(nameAt), qsizetype(namesz)) == QByteArray(kNoteName, sizeof(kNoteName))) {
                QStringList parts;
                for (int k = 0; k < 4; ++k)
                    parts << QString::number(elf.decode(notes, int(descAt + 4 * k), 4));
                return parts.join(QLatin1Char('.'));
            }
            at = next;
        }
    }
    return QString();
}

} // namespace

QString getprogVersion(const QString& filename)
{
    // Any exception thrown while reading gives the same empty result as a file without a version.
    try {
        return readVersion(filename);
    } catch (...) {
        return QString();
    }
}
