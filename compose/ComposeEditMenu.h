#pragma once
// ComposeEditMenu: the Edit menu of the compose dialog (Undo, Redo, Cut,
// Copy, Paste, Select All on the message text) and the router that binds it.
// The router asks it after the focused widgets, in the dialog's place.
#include "ui/CommandRouter.h"

class QMenuBar;
class QWidget;
class TDEdit;

class ComposeEditMenu : public ui::Responder<ComposeEditMenu> {
public:
    // The menu bar goes into `dialog`; the commands act on `editor`.
    ComposeEditMenu(QWidget* dialog, TDEdit* editor);
    ~ComposeEditMenu();
    ComposeEditMenu(const ComposeEditMenu&) = delete;
    ComposeEditMenu& operator=(const ComposeEditMenu&) = delete;

    static const ui::ResponseTable<ComposeEditMenu>& Responses();

    QMenuBar* MenuBar() const { return menuBar_; }

    void CmEditUndo();
    void CmEditRedo();
    void CmEditCut();
    void CmEditCopy();
    void CmEditPaste();
    void CmEditSelectAll();

private:
    TDEdit* editor_;
    QMenuBar* menuBar_;        // menu 2
    ui::CommandRouter* router_;
};
