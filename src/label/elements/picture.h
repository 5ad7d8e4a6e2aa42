#pragma once
// The picture a picture element shows and the placeholder pictures of the
// barcode elements: the decoded image together with the bytes it came from,
// so that a label keeps a JPEG as a JPEG when it is saved again.

#include "platform/exception.h"

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QString>

// A file that cannot be opened, and picture data that is not a picture.
STAVORA_DECLARE_EXCEPTION(EFOpenError, Exception)
STAVORA_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

class TPicture {
public:
    // The largest picture a label takes. A label file stores a picture as
    // hexadecimal text (about 2.25 characters a byte), and the label reader
    // takes files of at most 16 MiB: a larger picture would save a label
    // that never opens again.
    static constexpr qsizetype MaxDataBytes = 6 * 1024 * 1024;

    TPicture() = default;

    bool IsEmpty() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // The decoded picture (null when empty).
    const QImage& Image() const { return image_; }

    // The encoded bytes and their format ("BMP", "PNG", "JPEG"...). A picture
    // made from an image in memory is encoded as PNG.
    const QByteArray& Data() const { return data_; }
    const QByteArray& Format() const { return format_; }

    // Reads a picture file to put in a label. EFOpenError when the file
    // cannot be opened, EInvalidGraphic when its content is not a picture we
    // can read or is larger than MaxDataBytes.
    void LoadFromFile(const QString& path);
    // Takes encoded picture bytes; EInvalidGraphic when they do not decode.
    // Empty bytes make an empty picture.
    void LoadFromData(const QByteArray& data);
    // Takes an image in memory to put in a label; a null image makes an
    // empty picture. EInvalidGraphic when it encodes to more than
    // MaxDataBytes.
    void Assign(const QImage& image);
    void Clear();

    // Picture data of a label file that does not decode, kept as it stood
    // in the file so that saving the label writes it back unchanged: the
    // picture is empty, but nothing of the user's file is lost.
    static TPicture Undecodable(const QByteArray& streamData);
    const QByteArray& UndecodedStreamData() const { return undecoded_; }

    bool operator==(const TPicture& other) const;
    bool operator!=(const TPicture& other) const { return !(*this == other); }

private:
    QImage image_;
    QByteArray data_;
    QByteArray format_;
    QByteArray undecoded_;
};

Q_DECLARE_METATYPE(TPicture)
