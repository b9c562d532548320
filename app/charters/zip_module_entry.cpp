// The entry of data/libpelorin_zip.so: the table of what it offers.

#include "app/charters/zip_archive.h"
#include "app/charters/zip_module.h"

extern "C" Q_DECL_EXPORT const pelorin::ZipModule* pelorin_zip_module()
{
    static const pelorin::ZipModule table{&pelorin::readZipEntries, &pelorin::writeZipEntries};
    return &table;
}
