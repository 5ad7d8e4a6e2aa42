/*
 * Holds a picture as its decoded image together with the bytes and format it came from. It loads
 * from a file, from raw data or from an image, and refuses oversized pictures before they are
 * decoded or stored. A failed load throws and leaves the picture as it was, except for an empty
 * file, which clears the picture and is then reported as not valid.
 */
#include "label/elements/picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

namespace {

// Pictures larger than this are refused rather than decoded: a label picture
// is a logo or a sign, and a forged header must not make us allocate
// gigabytes.
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

QString tooLarge(const QString& which, qint64 bytes)
{
    return QStringLiteral("The %1 picture is too large for a label: %2 MB, where a label holds pictures of at most %3 MB")
        .arg(which)
        .arg(double(bytes) / (1024 * 1024), 0, 'f', 1)
        .arg(TPicture::MaxDataBytes / (1024 * 1024));
}

} // namespace

void TPicture::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    // The size is checked before reading, so an oversized file is never read into memory.
    if (file.size() > MaxDataBytes)
        throw EInvalidGraphic(tooLarge(QStringLiteral("\"%1\"").arg(path), file.size()));
    const QByteArray bytes = file.readAll();
    try {
        LoadFromData(bytes);
    } catch (const EInvalidGraphic&) {
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid: \"%1\"").arg(path));
    }
    if (IsEmpty())
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid: \"%1\"").arg(path));
}

void TPicture::LoadFromData(const QByteArray& data)
{
    if (data.isEmpty()) {
        Clear();
        return;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format().toUpper();
    const QSize size = reader.size();
    // The header alone gives the format and size, so an unknown format or a picture above
    // kMaxPixels is refused before any pixels are decoded; a header without a size goes on to
    // decoding.
    if (format.isEmpty() || (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels))
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
    // Members change only after a successful decode, so a throw leaves the previous picture in
    // place.
    image_ = std::move(image);
    data_ = data;
    format_ = format;
}

void TPicture::Assign(const QImage& image)
{
    if (image.isNull()) {
        Clear();
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is kept as PNG bytes, and the size limit is checked against those bytes.
    QImageWriter writer(&buffer, "PNG");
    writer.write(image);
    if (bytes.size() > MaxDataBytes)
        throw EInvalidGraphic(tooLarge(QStringLiteral("pasted"), bytes.size()));
    image_ = image;
    data_ = bytes;
    format_ = "PNG";
}

void TPicture::Clear()
{
    image_ = QImage();
    data_.clear();
    format_.clear();
    undecoded_.clear();
}

TPicture TPicture::Undecodable(const QByteArray& streamData)
{
    TPicture picture;
    picture.undecoded_ = streamData;
    return picture;
}

bool TPicture::operator==(const TPicture& other) const
{
    // An empty picture equals only another empty one holding the same undecodable stream data; two
    // loaded pictures are equal when they have the same bytes or the same pixels.
    if (IsEmpty() || other.IsEmpty())
        return IsEmpty() == other.IsEmpty() && undecoded_ == other.undecoded_;
    return data_ == other.data_ || image_ == other.image_;
}
