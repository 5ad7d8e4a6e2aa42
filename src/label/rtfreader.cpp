/*
 * Turns an RTF description into a QTextDocument, keeping text, bold, italic, underline, font
 * family, point size, colour and paragraph alignment, and writes plain text back out as RTF.
 * ReadRtf caps the input and checks for the "{\rtf" opening; anything else goes into the document
 * as UTF-8 text. Reader walks the bytes once. It saves the current group's formatting and
 * destination on each opening brace and restores them on the closing one, and it collects the font
 * and colour tables, which it reads when formatting text. Text builds up in a run that is written
 * with one format whenever the formatting changes.
 */
#include "label/rtfreader.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Descriptions are a few hundred bytes; anything past this is not one of
// ours, and only its beginning is shown.
constexpr qsizetype MaxInputBytes = 4 * 1024 * 1024;
// Deeper groups are read flat: their braces still count, their formatting
// joins the enclosing group's.
constexpr int MaxDepth = 200;
// Longer control words are cut to this many letters for comparison, but all their letters are
// still consumed.
constexpr int MaxWordLetters = 32;
// Digits past this count are consumed but not added; example: an 11-digit 99999999999 keeps
// 9999999999, which the int clamp then brings to 2147483647.
constexpr int MaxParamDigits = 10;
// Range for sizes given by \fs; example: \fs2000 asks for 1000 points and gets 500, \fs1 asks for
// 0.5 and gets 1.
constexpr qreal MinPointSize = 1;
constexpr qreal MaxPointSize = 500;

enum class Dest { Text, FontTable, ColorTable, Skip };

// Copied onto the stack at each opening brace and copied back at the matching closing brace, so
// formatting set inside a group ends with it.
struct GroupState {
    Dest dest = Dest::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // In \fs units, halved into points by charFormat: \fs24 gives 12 points.
    int halfPoints = 0; // 0: the default size
    // 0 and indexes with no valid table entry draw in the default colour.
    int colorIndex = 0;
    // -1 and numbers missing from the font table use the default family.
    int fontIndex = -1;
    int ucSkip = 1;
    Qt::Alignment align = Qt::AlignLeft;
};

// Windows-1252 for the bytes 0x80 to 0x9F; the rest is Latin-1.
QChar ansiChar(unsigned char byte)
{
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    // Bytes 0x80 to 0x9F index the table from 0; every other byte becomes the code point of the
    // same number.
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(high[byte - 0x80]);
    return QChar(byte);
}

// -1 marks a non-hex character, so \' can check both digits before consuming them.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Groups that hold no text to show.
bool isSkippedDestination(const QByteArray& word)
{
    static const char* const names[] = {
        "stylesheet", "info", "pict", "object", "objdata", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "fldinst", "generator",
        "listtable", "listoverridetable", "rsidtbl", "themedata", "colorschememapping", "latentstyles",
        "datastore", "xmlnstbl", "mmathPr", "filetbl", "revtbl", "author", "operator", "title", "subject",
        "keywords", "comment", "doccomm", "company", "creatim", "revtim", "printim", "buptim", "template",
        "userprops", "pgdsctbl", "nonshppict", "xe", "tc", "txe", "bkmkstart", "bkmkend", "field-mod"};
    // Matched only when the word opens a group; controlWord makes that check.
    for (const char* name : names)
        if (word == name)
            return true;
    return false;
}

class Reader {
public:
    Reader(const QByteArray& data, QTextDocument& document, const RtfDefaults& defaults)
        : data_(data), cursor_(&document), defaults_(defaults)
    {
        // Falls back to 12 points when the default font has no positive point size.
        defaultPointSize_ = defaults.font.pointSizeF() > 0 ? defaults.font.pointSizeF() : 12;
    }

    void run()
    {
        const qsizetype n = data_.size();
        // Raw line breaks are dropped; only a backslash before a line break makes a paragraph (see
        // controlSymbol).
        while (pos_ < n) {
            const char c = data_[pos_];
            if (c == '{') {
                ++pos_;
                openGroup();
            } else if (c == '}') {
                ++pos_;
                closeGroup();
            } else if (c == '\\') {
                ++pos_;
                controlSequence();
            } else if (c == '\r' || c == '\n') {
                ++pos_;
            } else {
                ++pos_;
                textByte(static_cast<unsigned char>(c));
            }
        }
        finish();
    }

private:
    // ---- groups ----------------------------------------------------------------
    void openGroup()
    {
        // Pending text is written first so it keeps the formatting of the group it was typed in.
        flush();
        skipCount_ = 0;
        groupStart_ = true;
        ignorable_ = false;
        // Past MaxDepth only the count grows; closeGroup uses it up first so the matching brace
        // does not pop a real frame.
        if (int(stack_.size()) >= MaxDepth) {
            ++flatDepth_;
            return;
        }
        stack_.push_back(state_);
    }

    void closeGroup()
    {
        flush();
        skipCount_ = 0;
        groupStart_ = false;
        ignorable_ = false;
        if (flatDepth_ > 0) {
            --flatDepth_;
            return;
        }
        // A last font name without its closing ';' is stored when the table's group ends.
        if (state_.dest == Dest::FontTable && !fontName_.isEmpty())
            storeFontName();
        // A stray brace leaves the current state as it is.
        if (stack_.empty())
            return; // a stray closing brace
        state_ = stack_.back();
        stack_.pop_back();
    }

    // ---- text ------------------------------------------------------------------
    void textByte(unsigned char byte)
    {
        groupStart_ = false;
        if (consumeSkip())
            return;
        emitChar(ansiChar(byte));
    }

    // A character \uN stands in for is passed over.
    bool consumeSkip()
    {
        // Each fallback character uses up one count, whether a literal byte, a \'hh, an escaped
        // symbol or a control word.
        if (skipCount_ <= 0)
            return false;
        --skipCount_;
        return true;
    }

    void emitChar(QChar ch)
    {
        switch (state_.dest) {
        case Dest::Text:
            run_.append(ch);
            break;
        case Dest::FontTable:
            if (ch == QLatin1Char(';'))
                storeFontName();
            else
                fontName_.append(ch);
            break;
        case Dest::ColorTable:
            // Example: "\red255\green0\blue0;" stores red; a bare ";" stores an invalid colour,
            // which charFormat treats as the default colour.
            if (ch == QLatin1Char(';')) {
                colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
                red_ = green_ = blue_ = 0;
                colorSet_ = false;
            }
            break;
        case Dest::Skip:
            break;
        }
    }

    void storeFontName()
    {
        // A later font with the same number replaces the earlier name.
        fonts_[fontNumber_] = fontName_.trimmed();
        fontName_.clear();
    }

    QTextCharFormat charFormat() const
    {
        QTextCharFormat f;
        const auto font = fonts_.find(state_.fontIndex);
        // An empty stored name also falls back to the default family.
        f.setFontFamilies({font != fonts_.end() && !font->second.isEmpty() ? font->second : defaults_.font.family()});
        f.setFontPointSize(state_.halfPoints > 0 ? std::clamp(state_.halfPoints / 2.0, MinPointSize, MaxPointSize)
                                                 : defaultPointSize_);
        f.setFontWeight(state_.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(state_.italic);
        f.setFontUnderline(state_.underline);
        QColor color = defaults_.color;
        if (state_.colorIndex > 0 && state_.colorIndex < int(colors_.size()) && colors_[size_t(state_.colorIndex)].isValid())
            color = colors_[size_t(state_.colorIndex)];
        f.setForeground(color);
        return f;
    }

    void flush()
    {
        // Every change of formatting calls this first, so each run is inserted with one format.
        if (run_.isEmpty())
            return;
        cursor_.insertText(run_, charFormat());
        run_.clear();
    }

    void applyAlignment()
    {
        // Alignment is applied to the whole block when its paragraph ends, so the last alignment
        // word in a paragraph wins.
        QTextBlockFormat block = cursor_.blockFormat();
        block.setAlignment(state_.align);
        cursor_.setBlockFormat(block);
    }

    void paragraph()
    {
        flush();
        applyAlignment();
        cursor_.insertBlock();
    }

    void finish()
    {
        flush();
        applyAlignment();
    }

    // ---- control words and symbols ---------------------------------------------
    void controlSequence()
    {
        const qsizetype n = data_.size();
        if (pos_ >= n)
            return; // a backslash at the very end
        const char c = data_[pos_];
        if (!isLetter(c)) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        QByteArray word;
        while (pos_ < n && isLetter(data_[pos_])) {
            if (word.size() < MaxWordLetters)
                word.append(data_[pos_]);
            ++pos_;
        }
        bool hasParam = false;
        qint64 param = 0;
        bool negative = false;
        // A minus counts only when a digit follows it; otherwise the '-' is read as text.
        if (pos_ < n && data_[pos_] == '-' && pos_ + 1 < n && isDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < n && isDigit(data_[pos_])) {
            if (digits < MaxParamDigits)
                param = param * 10 + (data_[pos_] - '0');
            ++digits;
            ++pos_;
            hasParam = true;
        }
        if (negative)
            param = -param;
        param = std::clamp<qint64>(param, -2147483647, 2147483647);
        if (pos_ < n && data_[pos_] == ' ')
            ++pos_; // the delimiter belongs to the word
        controlWord(word, hasParam, int(param));
    }

    void controlSymbol(char c)
    {
        const bool startedGroup = groupStart_;
        groupStart_ = false;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            if (!consumeSkip())
                emitChar(QLatin1Char(c));
            return;
        case '\'': {
            const qsizetype n = data_.size();
            // With fewer than two valid hex digits nothing more is consumed and the characters
            // after the quote are read as text.
            if (pos_ + 1 < n && hexValue(data_[pos_]) >= 0 && hexValue(data_[pos_ + 1]) >= 0) {
                const int byte = hexValue(data_[pos_]) * 16 + hexValue(data_[pos_ + 1]);
                pos_ += 2;
                if (!consumeSkip())
                    emitChar(ansiChar(static_cast<unsigned char>(byte)));
            }
            return;
        }
        case '*':
            ignorable_ = true;
            // Kept so that in "{\*\word" the word still counts as opening its group and the group
            // is skipped.
            groupStart_ = startedGroup; // the destination word still opens the group
            return;
        case '~':
            if (!consumeSkip())
                emitChar(QChar(0x00A0));
            return;
        case '_':
            if (!consumeSkip())
                emitChar(QChar(0x2011));
            return;
        case '\r':
        case '\n':
            if (state_.dest == Dest::Text)
                paragraph();
            return;
        default:
            // Other symbols draw nothing but still count as one fallback character.
            consumeSkip();
            return;
        }
    }

    void controlWord(const QByteArray& word, bool hasParam, int param)
    {
        const bool startedGroup = groupStart_;
        const bool ignorable = ignorable_;
        groupStart_ = false;
        ignorable_ = false;

        // Checked before the Skip test so binary data inside skipped groups cannot be misread as
        // braces.
        if (word == "bin") {
            // Binary data: passed over, whatever destination it is in.
            const qsizetype skip = std::clamp<qsizetype>(hasParam ? param : 0, 0, data_.size() - pos_);
            pos_ += skip;
            return;
        }
        if (state_.dest == Dest::Skip)
            return;

        // Destination words take effect only as the first thing in a group; elsewhere they are
        // ordinary words.
        if (startedGroup) {
            if (word == "fonttbl") {
                flush();
                state_.dest = Dest::FontTable;
                return;
            }
            if (word == "colortbl") {
                flush();
                state_.dest = Dest::ColorTable;
                return;
            }
            if (ignorable || isSkippedDestination(word)) {
                flush();
                state_.dest = Dest::Skip;
                return;
            }
        }
        if (state_.dest == Dest::ColorTable) {
            // A colour word without a number gives 0.
            const int value = std::clamp(param, 0, 255);
            if (word == "red") {
                red_ = value;
                colorSet_ = true;
            } else if (word == "green") {
                green_ = value;
                colorSet_ = true;
            } else if (word == "blue") {
                blue_ = value;
                colorSet_ = true;
            }
            return;
        }
        if (state_.dest == Dest::FontTable) {
            // \fN starts a new entry; the name gathered so far is stored under the previous
            // number.
            if (word == "f") {
                if (!fontName_.trimmed().isEmpty())
                    storeFontName();
                fontName_.clear();
                fontNumber_ = param;
            } else if (word == "u" && hasParam) {
                emitChar(QChar(char16_t(param < 0 ? param + 65536 : param)));
                skipCount_ = state_.ucSkip;
            }
            return;
        }

        // Text: the formatting changes from here on.
        if (word == "u" && hasParam) {
            emitChar(QChar(char16_t(param < 0 ? param + 65536 : param)));
            skipCount_ = state_.ucSkip;
            return;
        }
        if (consumeSkip())
            return;
        const bool on = !hasParam || param != 0;
        if (word == "par") {
            paragraph();
        } else if (word == "line") {
            emitChar(QChar::LineSeparator);
        } else if (word == "tab") {
            emitChar(QLatin1Char('\t'));
        } else if (word == "b") {
            setState(state_.bold, on);
        } else if (word == "i") {
            setState(state_.italic, on);
        } else if (word == "ul") {
            setState(state_.underline, on);
        } else if (word == "ulnone") {
            setState(state_.underline, false);
        } else if (word == "fs") {
            // \fs without a number, or with 0 or less, keeps the current size.
            if (hasParam && param > 0) {
                flush();
                state_.halfPoints = param;
            }
        } else if (word == "cf") {
            flush();
            state_.colorIndex = hasParam ? param : 0;
        } else if (word == "f") {
            flush();
            state_.fontIndex = hasParam ? param : -1;
        } else if (word == "qc") {
            state_.align = Qt::AlignHCenter;
        } else if (word == "ql") {
            state_.align = Qt::AlignLeft;
        } else if (word == "qr") {
            state_.align = Qt::AlignRight;
        } else if (word == "qj") {
            state_.align = Qt::AlignJustify;
        } else if (word == "pard") {
            // \pard resets only the alignment here, not the character formatting.
            state_.align = Qt::AlignLeft;
        } else if (word == "plain") {
            flush();
            state_.bold = state_.italic = state_.underline = false;
            state_.halfPoints = 0;
            state_.fontIndex = -1;
            state_.colorIndex = 0;
        } else if (word == "uc") {
            state_.ucSkip = std::clamp(param, 0, 16);
        } else if (word == "emdash") {
            emitChar(QChar(0x2014));
        } else if (word == "endash") {
            emitChar(QChar(0x2013));
        } else if (word == "bullet") {
            emitChar(QChar(0x2022));
        } else if (word == "lquote") {
            emitChar(QChar(0x2018));
        } else if (word == "rquote") {
            emitChar(QChar(0x2019));
        } else if (word == "ldblquote") {
            emitChar(QChar(0x201C));
        } else if (word == "rdblquote") {
            emitChar(QChar(0x201D));
        }
        // Anything else (page set-up, tabs stops, spacing...) is not drawn here.
    }

    void setState(bool& flag, bool on)
    {
        // Skipping the flush when nothing changes keeps a run whole across repeated words.
        if (flag == on)
            return;
        flush();
        flag = on;
    }

    // Refers to ReadRtf's capped copy, which lives until run returns.
    const QByteArray& data_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    const RtfDefaults& defaults_;
    qreal defaultPointSize_ = 12;

    GroupState state_;
    std::vector<GroupState> stack_;
    int flatDepth_ = 0;
    bool groupStart_ = false;
    bool ignorable_ = false;
    int skipCount_ = 0;

    QString run_;

    std::map<int, QString> fonts_;
    // The font number the names read in the table are stored under.
    int fontNumber_ = 0;
    QString fontName_;

    std::vector<QColor> colors_;
    // Colour parts for the table entry being read, set back to 0 after each ';'.
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
};

bool looksLikeRtf(const QByteArray& data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    // Example: "  {\rtf1..." passes after the spaces are skipped; text without that opening does
    // not.
    return data.mid(i, 5) == "{\\rtf";
}

} // namespace

void ReadRtf(const QByteArray& rtf, QTextDocument& document, const RtfDefaults& defaults)
{
    document.clear();
    document.setDefaultFont(defaults.font);
    // Longer input is cut to its first 4 MiB before being read as either RTF or plain text.
    const QByteArray data = rtf.left(MaxInputBytes);
    if (!looksLikeRtf(data)) {
        QTextCursor cursor(&document);
        QTextCharFormat f;
        f.setForeground(defaults.color);
        cursor.insertText(QString::fromUtf8(data), f);
        return;
    }
    Reader reader(data, document, defaults);
    reader.run();
}

QByteArray RtfEscape(const QString& text)
{
    QByteArray out;
    // Example: "a{b" gives "a\{b" and "x", newline, "y" gives "x\line y".
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\');
            out.append(char(u));
        } else if (u == '\n') {
            out.append("\\line ");
        } else if (u >= 0x20 && u < 0x80) {
            out.append(char(u));
        } else if (u >= 0x80) {
            out.append("\\u");
            // Code units above 32767 go out as negative numbers, as 0x8000 becomes -32768; each
            // gets one '?' fallback, the count the reader skips by default.
            out.append(QByteArray::number(u > 32767 ? int(u) - 65536 : int(u)));
            out.append('?');
        }
    }
    return out;
}
