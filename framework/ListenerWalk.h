#pragma once

#include <algorithm>
#include <iterator>

// Calls every element of an observer list from the last to the first. Before
// each call the position is limited to the list's current last element, so an
// observer may remove itself or others while it is being called. Removals
// below the called observer shift the rest down; the walk then goes on below
// the called observer, or else at the one that was next, so nobody is called
// twice. Observers are only ever appended, so their order is kept.
template <typename List, typename Call>
void walkLastToFirst(const List& list, Call&& call)
{
    auto indexOf = [&list](auto* element) {
        const auto begin = std::begin(list);
        const auto found = std::find(begin, std::end(list), element);
        return found != std::end(list) ? static_cast<int>(found - begin) : -1;
    };

    int i = static_cast<int>(list.size()) - 1;
    while (i >= 0)
    {
        i = std::min(i, static_cast<int>(list.size()) - 1);
        if (i < 0)
            break;
        auto* const current = list[static_cast<size_t>(i)];
        auto* const nextDown = i > 0 ? list[static_cast<size_t>(i - 1)] : nullptr;
        call(current);

        if (i < static_cast<int>(list.size()) && list[static_cast<size_t>(i)] == current)
            i = i - 1;
        else if (const int moved = indexOf(current); moved >= 0 && moved < i)
            i = moved - 1;
        else if (const int nextMoved = nextDown != nullptr ? indexOf(nextDown) : -1; nextMoved >= 0 && nextMoved < i)
            i = nextMoved;
        else
            i = i - 1;
    }
}
