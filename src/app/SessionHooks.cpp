/*
 * Keeps each plugged-in callback in a function-local static, built on first use, so a setter may
 * run at any time and a later setter call replaces the earlier callback.
 */
#include "app/SessionHooks.h"

namespace {
std::function<void()> &referenceSets()
{
    static std::function<void()> f;
    return f;
}

std::function<void()> &calculator()
{
    static std::function<void()> f;
    return f;
}
} // namespace

void setReferenceSetsOpener(std::function<void()> opener)
{
    referenceSets() = std::move(opener);
}

void openReferenceSets()
{
    if (referenceSets())
        referenceSets()();
}

void setCalculatorCreator(std::function<void()> creator)
{
    calculator() = std::move(creator);
}

void createCalculator()
{
    if (calculator())
        calculator()();
}
