// The faces text is drawn in: Windows face names mapped to installed faces,
// the bold Song face, the installed face a font is drawn in, and the font
// configuration and the documents' faces read ahead of their first use.

#include "platform/doc/fonts.h"

#include "platform/doc/rvstyle.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QLibrary>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace platform {

namespace {

const QString kBoldSong = QStringLiteral("Noto Serif CJK SC");

bool isSongFace(const QString &family)
{
    return family == QStringLiteral("宋体") || family == QStringLiteral("新宋体")
           || family == QStringLiteral("SimSun");
}

} // namespace

QFont songFace(const QFont &font)
{
    QStringList families = font.families();
    const bool mapped = !families.isEmpty() && families.first() == kBoldSong;
    if (mapped)
        families.removeFirst();
    if (families.isEmpty() || !isSongFace(families.first()))
        return font;
    if (font.bold())
        families.prepend(kBoldSong);
    QFont result = font;
    result.setFamilies(families);
    return result;
}

void songFaces(QTextDocument *document)
{
    struct Run {
        int start;
        int end;
        QStringList families;
    };
    QList<Run> runs;
    const QFont base = document->defaultFont();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                continue;
            const QFont font = format.font().resolve(base);
            const QFont mapped = songFace(font);
            if (mapped.families() != font.families())
                runs.append({fragment.position(), fragment.position() + fragment.length(), mapped.families()});
        }
    }
    if (runs.isEmpty())
        return;
    // The changes are not the reader's to undo.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    for (const Run &run : std::as_const(runs)) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        QTextCharFormat face;
        face.setFontFamilies(run.families);
        cursor.mergeCharFormat(face);
    }
    document->setUndoRedoEnabled(undo);
}

namespace {

// Whether the font configuration has a font known by this family name under
// any of its names (the toolkit lists each font under its first name only).
bool configurationKnows(const QString &family)
{
    // The library the toolkit reads the fonts with; already loaded with it.
    QLibrary fontconfig(QStringLiteral("fontconfig"), 1);
    struct FontSet {
        int nfont;
        int sfont;
        void **fonts;
    };
    const auto createPattern = reinterpret_cast<void *(*)()>(fontconfig.resolve("FcPatternCreate"));
    const auto addString =
        reinterpret_cast<int (*)(void *, const char *, const char *)>(fontconfig.resolve("FcPatternAddString"));
    const auto destroyPattern = reinterpret_cast<void (*)(void *)>(fontconfig.resolve("FcPatternDestroy"));
    const auto buildObjects = reinterpret_cast<void *(*)(const char *, ...)>(fontconfig.resolve("FcObjectSetBuild"));
    const auto destroyObjects = reinterpret_cast<void (*)(void *)>(fontconfig.resolve("FcObjectSetDestroy"));
    const auto list = reinterpret_cast<FontSet *(*)(void *, void *, void *)>(fontconfig.resolve("FcFontList"));
    const auto destroySet = reinterpret_cast<void (*)(FontSet *)>(fontconfig.resolve("FcFontSetDestroy"));
    if (!createPattern || !addString || !destroyPattern || !buildObjects || !destroyObjects || !list || !destroySet)
        return true; // cannot tell: as if it were there
    bool known = true;
    void *pattern = createPattern();
    void *objects = buildObjects("family", nullptr);
    if (pattern && objects && addString(pattern, "family", family.toUtf8().constData())) {
        if (FontSet *fonts = list(nullptr, pattern, objects)) {
            known = fonts->nfont > 0;
            destroySet(fonts);
        }
    }
    if (objects)
        destroyObjects(objects);
    if (pattern)
        destroyPattern(pattern);
    return known;
}

} // namespace

QFont installedFace(const QFont &font)
{
    const QStringList families = font.families();
    QStringList faces = families;
    for (const QString &family : families)
        faces += QFont::substitutes(family);
    const QStringList installed = QFontDatabase::families();
    for (const QString &face : faces) {
        // Substitutes come back in lower case: the installed name is kept.
        const auto at = std::find_if(installed.begin(), installed.end(), [&](const QString &name) {
            return name.compare(face, Qt::CaseInsensitive) == 0;
        });
        if (at != installed.end()) {
            QFont result = font;
            result.setFamilies({*at});
            return result;
        }
        if (configurationKnows(face))
            return font;
    }
    return font;
}

namespace {

QString printableAscii()
{
    QString ascii;
    for (char16_t c = 0x21; c < 0x7F; ++c)
        ascii += QChar(c);
    return ascii;
}

} // namespace

void prepareDocumentFaces(const RVStyle &style, const QString &characters, int slice)
{
    if (slice < 0 || slice >= DocumentFaceSlices)
        return;
    constexpr int perFace = DocumentFaceSlices / 2;
    const QString text = characters + printableAscii();
    const qsizetype share = (text.size() + perFace - 1) / perFace;
    QFont face = style.defaultFont();
    if (slice >= perFace)
        face.setPointSize(10);
    const QString part = text.mid((slice % perFace) * share, share);
    QFontMetrics(face).horizontalAdvance(part);
    // The characters' pictures too, as the screen and the pictures the
    // programs draw on take them (opaque, drawn through the same cache).
    QImage canvas(8, 8, QImage::Format_RGB32);
    QPainter painter(&canvas);
    painter.setFont(face);
    painter.drawText(0, 8, part);
    if (slice == DocumentFaceSlices - 1) {
        QFont code(QStringLiteral("Courier New"));
        code.setPointSize(10);
        painter.setFont(code);
        painter.drawText(0, 8, printableAscii());
    }
}

void installFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString ming = QStringLiteral("AR PL UMing CN");
    const QString kai = QStringLiteral("AR PL UKai CN");
    const QString hei = QStringLiteral("WenQuanYi Micro Hei");
    const QString serif = QStringLiteral("DejaVu Serif");
    const QString sans = QStringLiteral("DejaVu Sans");
    QFont::insertSubstitutions(QStringLiteral("宋体"), {ming, hei});
    QFont::insertSubstitutions(QStringLiteral("新宋体"), {ming, hei});
    QFont::insertSubstitutions(QStringLiteral("SimSun"), {ming, hei});
    QFont::insertSubstitutions(QStringLiteral("黑体"), {hei, ming});
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"), {kai, ming});
    QFont::insertSubstitutions(QStringLiteral("华文行楷"), {kai, ming});
    QFont::insertSubstitutions(QStringLiteral("幼圆"), {hei, ming});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {serif, ming});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {sans, hei});
}

FontConfigurationReader::FontConfigurationReader()
{
    // The library Qt reads the configuration with; already loaded with Qt.
    QLibrary fontconfig(QStringLiteral("fontconfig"), 1);
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(fontconfig.resolve("FcInit")))
        m_thread = std::thread([this, init] { run(init); });
}

FontConfigurationReader::~FontConfigurationReader()
{
    finish();
}

void FontConfigurationReader::run(int (*init)())
{
    init();
    std::unique_lock lock(m_mutex);
    m_read = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_next != Next::Undecided; });
    if (m_next != Next::List)
        return;
    lock.unlock();
    // The toolkit's font database, filled from the configuration now rather
    // than at the first use of a font.
    QFontDatabase::families();
}

void FontConfigurationReader::listFonts()
{
    if (!m_thread.joinable())
        return;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_read; });
    if (m_next == Next::Undecided)
        m_next = Next::List;
    m_changed.notify_all();
}

void FontConfigurationReader::finish()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_next == Next::Undecided)
            m_next = Next::End;
        m_changed.notify_all();
    }
    m_thread.join();
}

} // namespace platform
