/*
 * Converts between QImage and the stored picture layout: a length byte, a type tag, then the image
 * file's bytes. Encoding either wraps bytes that are already in a file format or re-encodes pixels
 * as PNG. Decoding splits off the tag and maps it to a Qt reader format. It tries that format
 * first and then content detection, and for older data it retries both after removing a four-byte
 * little-endian length prefix.
 */
#include "label/stream/picturedata.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Tags compare without letter case; an unknown tag gives an empty format, which load treats as
// "decide from content".
QByteArray readerFormat(const QByteArray& tag)
{
    const QByteArray t = tag.toUpper();
    if (t == "PNG" || t == "TPNGIMAGE" || t == "TPNGOBJECT")
        return "png";
    if (t == "BMP" || t == "TBITMAP")
        return "bmp";
    if (t == "JPEG" || t == "JPG" || t == "TJPEGIMAGE")
        return "jpeg";
    return {};
}

bool load(const QByteArray& bytes, const QByteArray& format, QImage& image)
{
    if (bytes.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(format.isEmpty());
    const QSize size = reader.size();
    // The size comes from the header before any decoding, so an oversized picture is refused
    // without allocating its pixels. For example, 10000 by 10000 is 100,000,000 pixels, above the
    // limit of 67,108,864.
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxPicturePixels)
        return false;
    QImage out;
    if (!reader.read(&out) || out.isNull())
        return false;
    image = out;
    return true;
}

} // namespace

QByteArray EncodePictureData(const QByteArray& imageBytes, const QByteArray& format)
{
    if (imageBytes.isEmpty())
        return {};
    QByteArray out;
    // The tag length takes one byte, and the decoder accepts only 1 to 63.
    out.append(char(format.size()));
    out.append(format);
    out.append(imageBytes);
    return out;
}

QByteArray EncodePictureData(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return EncodePictureData(png, "PNG");
}

bool DecodePictureData(const QByteArray& data, QImage& image, QByteArray* format, QByteArray* imageBytes)
{
    if (imageBytes)
        imageBytes->clear();
    image = QImage();
    if (data.isEmpty())
        return true;
    const int tagLength = static_cast<unsigned char>(data.at(0));
    // Data is refused when the tag length is 0 or above 63, or when the data is shorter than the
    // length byte plus the tag.
    if (tagLength == 0 || tagLength > 63 || data.size() < 1 + tagLength)
        return false;
    const QByteArray tag = data.mid(1, tagLength);
    QByteArray bytes = data.mid(1 + tagLength);
    const QByteArray hint = readerFormat(tag);
    bool ok = load(bytes, hint, image) || load(bytes, QByteArray(), image);
    if (!ok && bytes.size() > 4) {
        // Older files put the image's byte count in front of it.
        const quint32 n = quint32(quint8(bytes[0])) | quint32(quint8(bytes[1])) << 8 | quint32(quint8(bytes[2])) << 16
                        | quint32(quint8(bytes[3])) << 24;
        // The prefix is removed only when it equals exactly the number of bytes after it; for
        // example, bytes E8 03 00 00 in front of 1000 image bytes.
        if (n == quint32(bytes.size() - 4)) {
            bytes.remove(0, 4);
            ok = load(bytes, hint, image) || load(bytes, QByteArray(), image);
        }
    }
    if (ok && format)
        *format = hint.isEmpty() ? tag : hint.toUpper();
    if (ok && imageBytes)
        *imageBytes = bytes;
    return ok;
}
