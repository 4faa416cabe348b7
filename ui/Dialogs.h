#pragma once
// Message boxes, the standard file, font and print dialogs, the help viewer
// and the modal runs of the program's own dialogs, all through one service.
// The program calls the free functions below; they go to the installed
// service: Qt's dialogs by default, a scripted one in tests
// (ScriptedDialogService.h), which records what was asked and answers it.
#include <QString>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace ui {

enum class Icon { None, Exclamation, Question, Information, Stop };
// YesNoDefaultNo: a question where Enter (the default button) answers No.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No };

struct FileRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    // Pairs of description and pattern, each followed by "|":
    // "QWK Mail (*.qwk)|*.qwk|All Files (*.*)|*.*|". Patterns within a pair
    // are separated by ";". "*.*" means every file, "*.exe" every executable file.
    QString filter;
    QString initialDirectory;  // empty: the current directory
    QString fileName;          // the name offered at first
    QString defaultExtension;  // appended to a typed name without one; "" or "*": none
    bool pathMustExist = false;
    bool fileMustExist = false;
    bool hideReadOnly = false;
    bool overwritePrompt = false;
    // The longest path the caller takes, in characters: a longer choice is
    // an error (kBufferTooSmallError). 0: no limit.
    int maxPathLength = 0;
};

struct FileResult {
    enum class Outcome { Ok, Cancelled, Error };
    Outcome outcome = Outcome::Cancelled;
    QString path;       // the chosen full path, with Ok
    int errorCode = 0;  // with Error
};

// The longest path the settings dialogs take, in characters.
inline constexpr int kPathLength = 255;

inline constexpr int kFilterStringError = 0x3001;   // a filter string that is not pairs
inline constexpr int kBufferTooSmallError = 0x3003;  // the chosen path is longer than maxPathLength

// A logical font as the settings keep it: face name, height in logical units
// (negative: the character height in pixels; positive: the cell height),
// weight (400 normal, 700 bold), italic (0 upright).
struct LogFont {
    QString faceName;
    int height = 0;
    int weight = 0;
    int italic = 0;
    bool operator==(const LogFont&) const = default;
};

enum class HelpCommand { Context, Contents, HelpOnHelp, Quit };

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual Answer MessageBox(QWidget* owner, const QString& text, const QString& caption, Icon icon,
                              Buttons buttons) = 0;
    virtual void MessageBeep(Icon icon) = 0;
    virtual FileResult FileDialog(QWidget* owner, const FileRequest& request) = 0;
    // Offers `font`; on OK puts the choice into it and returns true.
    virtual bool ChooseFont(QWidget* owner, LogFont& font) = 0;
    // The print dialog (no page range); on OK the printer holds the choices.
    virtual bool PrintDialog(QWidget* owner, QPrinter& printer) = 0;
    // The print setup dialog: printer, paper and orientation kept in `printer`.
    virtual bool PrintSetupDialog(QWidget* owner, QPrinter& printer) = 0;
    // The help document: a topic by context number, its contents, the page
    // on using help, or Quit to close the help window.
    virtual void WinHelp(QWidget* owner, HelpCommand command, int context) = 0;
    // Runs one of the program's own dialogs modally; its result (1 for OK).
    virtual int RunDialog(QDialog& dialog) = 0;
};

// The installed service; Qt's unless a test installed another.
DialogService& Service();
// Installs `service` (not owned) until the returned guard goes away.
class ScopedService {
public:
    explicit ScopedService(DialogService& service);
    ~ScopedService();
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    DialogService* previous_;
};

Answer MessageBox(QWidget* owner, const QString& text, const QString& caption, Icon icon, Buttons buttons);
void MessageBeep(Icon icon);
// The file dialog; when it ends with an error, "An error occurred" is shown
// (caption "Debugging Info", owned by `owner`). The path only with OK.
std::optional<QString> GetFileName(QWidget* owner, const FileRequest& request);
bool ChooseFont(QWidget* owner, LogFont& font);
bool PrintDialog(QWidget* owner, QPrinter& printer);
bool PrintSetupDialog(QWidget* owner, QPrinter& printer);
void WinHelp(QWidget* owner, HelpCommand command, int context = 0);
int RunDialog(QDialog& dialog);

}  // namespace ui
