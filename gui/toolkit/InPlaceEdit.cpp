#include "gui/toolkit/InPlaceEdit.h"

#include <algorithm>
#include <vector>

namespace
{
// Message thread only, as every edit is.
std::vector<InPlaceEdit*>& openEdits()
{
    static std::vector<InPlaceEdit*> edits;
    return edits;
}
} // namespace

InPlaceEdit::~InPlaceEdit()
{
    inPlaceEditEnded();
}

void InPlaceEdit::endAll()
{
    // Ending one edit may end or start another: each is looked up again.
    auto edits = openEdits();
    for (auto* edit : edits)
    {
        auto& open = openEdits();
        if (std::find(open.begin(), open.end(), edit) != open.end())
        {
            edit->inPlaceEditEnded();
            edit->endInPlaceEdit();
        }
    }
}

bool InPlaceEdit::anyOpen()
{
    return !openEdits().empty();
}

void InPlaceEdit::inPlaceEditStarted()
{
    auto& open = openEdits();
    if (std::find(open.begin(), open.end(), this) == open.end())
        open.push_back(this);
}

void InPlaceEdit::inPlaceEditEnded()
{
    auto& open = openEdits();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}
