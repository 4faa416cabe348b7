#pragma once
// TCDialog: the base of every dialog of the program. When it is set up it
// centres itself on the desktop; its OK runs the dialog's close test; its run
// ends with the number of the button that ended it (1 OK, 2 Cancel).
#include <QDialog>

class QAbstractButton;
class QDialogButtonBox;
class QPushButton;
class QRect;
class QSize;

class TCDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kHelpId = 325;

    explicit TCDialog(QWidget* parent);

    // The top-left corner that centres a window of outer size `outer` on the
    // desktop D: (D.right - w) / 2, (D.bottom - h) / 2, each truncated toward
    // zero. D.right and D.bottom are the exclusive edges (left + width).
    static QPoint CentredOrigin(const QRect& desktop, const QSize& outer);
    // The room dialogs have: the available area of the screen they open on.
    // Dialogs keep the least sizes of their lists and edits within it, so
    // that on a small or scaled screen every control stays in view.
    static QSize Room();

public slots:
    // Runs CanClose; ends the dialog with 1 when it agrees.
    void accept() override;
    // Ends the dialog with 2 (Cancel, Escape, the close box).
    void reject() override;

protected:
    // Called once, when the dialog is first shown, after it has been centred.
    virtual void SetupWindow() {}
    // The dialog's OK test; false keeps the dialog open.
    virtual bool CanClose() { return true; }

    // OK (1, the default button), Cancel (2) and, with a help context, Help
    // (325), which opens the help document at that context.
    QDialogButtonBox* MakeButtons(int helpContext, Qt::Orientation orientation);
    // A Help button (325) that opens the help document at `helpContext`.
    QPushButton* MakeHelpButton(QWidget* parent, int helpContext);
    // F1 alone, for a dialog without a row of buttons to hold Help.
    void OpenHelpOnF1(int helpContext);

    void showEvent(QShowEvent* event) override;

private:
    void ConnectHelp(QAbstractButton* button, int helpContext);

    bool setUp_ = false;
};
