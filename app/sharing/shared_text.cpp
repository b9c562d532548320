/*
 * Looks the language up afresh on each call, so no old one is kept here.
 */
#include "app/sharing/shared_text.h"

#include "app/core/language_controller.h"
#include "app/core/texts.h"

namespace pelorin {

QString sharedText(const char* greek, const char* english)
{
    return pickText(LanguageController::instance().language(), greek, english);
}

} // namespace pelorin
