#pragma once

// An edit in place that floats on the desktop while it lasts (a separate
// window, drawn above everything of the editor). Menus, file dialogs and
// pseudo-modal windows end every open one before they open, as a focus loss
// would, so that nothing floats above them and no keys go to a name behind
// a dialog.
class InPlaceEdit
{
public:
    virtual ~InPlaceEdit();

    // Ends every edit in place that is open, each as its focus loss does.
    static void endAll();
    static bool anyOpen();

protected:
    // Called by the edit when it starts and when it ends.
    void inPlaceEditStarted();
    void inPlaceEditEnded();
    virtual void endInPlaceEdit() = 0;
};
