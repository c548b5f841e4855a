#pragma once

#include <algorithm>
#include <vector>

// The toolkit widgets' listener lists: plain pointers without null or
// duplicate entries, told from the last added to the first; the size is
// checked at every step, so a listener may remove itself while it is told.
template <typename Listener>
class ListenerVector
{
public:
    void add(Listener* listener)
    {
        if (listener != nullptr && std::find(items.begin(), items.end(), listener) == items.end())
            items.push_back(listener);
    }

    void remove(Listener* listener) { items.erase(std::remove(items.begin(), items.end(), listener), items.end()); }

    template <typename Call>
    void call(Call&& call)
    {
        for (auto i = items.size(); i-- > 0;)
            if (i < items.size())
                call(*items[i]);
    }

    const std::vector<Listener*>& get() const noexcept { return items; }

private:
    std::vector<Listener*> items;
};
