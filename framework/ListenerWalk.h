#pragma once

#include <algorithm>

// Calls every element of an observer list from the last to the first. Before
// each call the position is limited to the list's current last element, so an
// observer may remove itself or others while it is being called. When
// observers below the one just called were removed, the walk goes on with the
// one that was next below it, so nobody is called twice.
template <typename List, typename Call>
void walkLastToFirst(const List& list, Call&& call)
{
    int i = static_cast<int>(list.size()) - 1;
    while (i >= 0)
    {
        i = std::min(i, static_cast<int>(list.size()) - 1);
        if (i < 0)
            break;
        auto* const nextDown = i > 0 ? list[static_cast<size_t>(i - 1)] : nullptr;
        call(list[static_cast<size_t>(i)]);
        if (nextDown == nullptr)
            break;

        int next = std::min(i - 1, static_cast<int>(list.size()) - 1);
        if (next >= 0 && list[static_cast<size_t>(next)] != nextDown)
        {
            const auto begin = std::begin(list);
            const auto found = std::find(begin, std::end(list), nextDown);
            const int moved = found != std::end(list) ? static_cast<int>(found - begin) : -1;
            if (moved >= 0 && moved < i)
                next = moved;
        }
        i = next;
    }
}
