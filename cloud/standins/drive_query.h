#pragma once

#include "cloud/standins/drive_files.h"

#include <memory>
#include <string_view>

namespace pelorin::cloud {

// The search language of the drive's "q" parameter, as far as the app uses it: comparisons of
// name, mimeType, trashed, modifiedTime and createdTime; 'ID' in parents ('root' names the
// owner's root folder); appProperties or properties has { key='K' and value='V' }; and, or,
// not and parentheses. Texts are in single quotes, with \' and \\ as the only escapes.
class DriveQuery {
public:
    // Throws ArgumentError when the text is not a query of this language.
    static DriveQuery parse(std::string_view text);

    bool matches(const DriveFile& file, const QString& rootId) const;

    struct Node;

private:
    explicit DriveQuery(std::shared_ptr<const Node> root) : m_root(std::move(root)) { }
    std::shared_ptr<const Node> m_root;
};

} // namespace pelorin::cloud
