#pragma once
// The data a benchmark program builds once and shares between its runs (a
// generated year with its temporary directory, open connections, windows'
// contexts) must go while the application object still exists: a
// connection closed after QCoreApplication is gone, or a function-local
// static destroyed at exit, crashes the program on its way out. Such data
// is made through keepUntilTeardown() and destroyed, newest first, by
// teardown(), which every benchmark main calls before it returns.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bench {

inline std::vector<std::function<void()>>& teardownSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

// A new T that lives until teardown(); the reference stays valid until then.
template <class T, class... Args>
T& keepUntilTeardown(Args&&... args)
{
    auto owned = std::make_shared<std::unique_ptr<T>>(std::make_unique<T>(std::forward<Args>(args)...));
    T& object = **owned;
    teardownSteps().push_back([owned] { owned->reset(); });
    return object;
}

inline void teardown()
{
    auto& steps = teardownSteps();
    while (!steps.empty()) {
        const std::function<void()> step = std::move(steps.back());
        steps.pop_back();
        step();
    }
}

} // namespace bench
