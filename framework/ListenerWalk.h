#pragma once

#include <algorithm>

// Calls every element of an observer list from the last to the first. Before
// each call the position is limited to the list's current last element, so an
// observer may remove itself or others while it is being called.
template <typename List, typename Call>
void walkLastToFirst(List& list, Call call)
{
    for (int i = static_cast<int>(list.size()); --i >= 0;)
    {
        i = std::min(i, static_cast<int>(list.size()) - 1);
        if (i < 0)
            break;
        call(list[static_cast<size_t>(i)]);
    }
}
