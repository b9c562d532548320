/*
 * Keeps one process-wide pointer to the current ID token source; install() overwrites it and
 * installed() reads it back.
 */
#include "app/account/id_token_source.h"

namespace pelorin {

namespace {

IdTokenSource*& idTokenSourceSlot()
{
    static IdTokenSource* slot = nullptr;
    return slot;
}

} // namespace

IdTokenSource* IdTokenSource::installed()
{
    return idTokenSourceSlot();
}

void IdTokenSource::install(IdTokenSource* source)
{
    idTokenSourceSlot() = source;
}

} // namespace pelorin
