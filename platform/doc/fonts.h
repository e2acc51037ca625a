// The faces text is drawn in. The documents and forms name Windows faces
// ("宋体", "黑体", "MS Sans Serif"): these are mapped to installed faces that
// show Chinese, bold Song text gets a face that is bold itself, and a font can
// be narrowed to the one installed face it is drawn in. Also the reading of the
// font configuration, and of the documents' faces, ahead of their first use.
#pragma once

#include <QFont>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

class QTextDocument;

namespace platform {

class RVStyle;

// Maps the Windows face names the documents and forms use to installed faces,
// so Chinese never shows as boxes. Call once at start, after the application
// object exists; later calls do nothing.
void installFontSubstitutes();

// Reads the system's font configuration on a thread of its own while the
// program connects to the window system, and then lists the installed fonts
// for the toolkit while the program makes its data module and reads its first
// pictures: the first window needs the fonts only after both. Made before the
// application object.
class FontConfigurationReader {
public:
    FontConfigurationReader();
    ~FontConfigurationReader(); // finish()
    FontConfigurationReader(const FontConfigurationReader &) = delete;
    FontConfigurationReader &operator=(const FontConfigurationReader &) = delete;
    // Once the application object exists: waits until the configuration is
    // read, so that fonts may be used from here on, and has the thread list
    // the installed fonts (the toolkit's font database waits for the list).
    void listFonts();
    // Waits until the thread has ended; before the application object goes.
    void finish();

private:
    enum class Next { Undecided, List, End };
    void run(int (*init)());

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_read = false;
    Next m_next = Next::Undecided;
};

// The font with the Song face of its weight. The face installed for Song has
// no bold of its own, and a face's substitutes are the same for every weight,
// so bold Song text would come out in a thickened light face. A bold font
// asking for "宋体", "新宋体" or "SimSun" gets the bold Song face (Noto Serif
// CJK SC Bold) in front of its family; a font that is not bold loses it again.
// Every other font comes back as it is.
QFont songFace(const QFont &font);

// songFace() for every run of a document: a bold run in a Song face gets the
// bold Song face, a run that is not bold loses it. A run without a face of its
// own is taken in the document's default font. Call after the document is
// filled and before it is laid out.
void songFaces(QTextDocument *document);

// Reads the metrics and pictures of characters (and of printable ASCII) from
// the faces documents of a style are laid out in, ahead of the first document:
// the toolkit reads each character's metrics and picture from a face at its
// first use there, which makes a program's first paper slower to lay out and
// to show than its later ones.
// The faces: the style's default font, and its face at the 10 points the
// delivered bank's documents are written in, with those documents' code face
// ("Courier New"). In slices for idle time: slice n (0 <= n <
// DocumentFaceSlices) reads one part of them.
constexpr int DocumentFaceSlices = 20;
void prepareDocumentFaces(const RVStyle &style, const QString &characters, int slice);

// The font naming only the installed face the toolkit would draw it in: the
// first of its families that is installed, else the first installed face
// that their substitutes name. It is drawn the same. For a font naming several
// faces (or a Windows name with substitutes) the toolkit sorts every installed
// font into a list of fallback faces, once per script, at the font's first
// use, which costs more than the rest of the font's loading; for a single face
// it does so only when a character is missing from it. So: for texts of our
// own that the face has every character of. A name the font configuration
// knows as another name of a font (a localised family name), or no installed
// face at all, leaves the font as it is.
QFont installedFace(const QFont &font);

} // namespace platform
