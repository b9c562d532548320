/*
 * Defines the catalogue write as a call that leaves the database untouched.
 */
#include "app/safety/medical_catalogue.h"

#include "app/store/database.h"

namespace pelorin {

void writeMedicalCatalogue(Database&)
{
}

} // namespace pelorin
