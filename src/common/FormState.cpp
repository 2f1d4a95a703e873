/*
 * Holds the one FormState, created on first use, that callers of forms() read and change by
 * reference.
 */
#include "common/FormState.h"

FormState &forms()
{
    static FormState state;
    return state;
}
