#pragma once

#include <QString>
#include <vector>

namespace pelorin {

// One #include of a source file that names a file of the tree.
struct SourceInclude {
    QString written; // as written, with its quotes or angle brackets
    QString resolved; // the included file, relative to the source root
};

// The includes of file (relative to root) that name an existing file of the tree, resolved as
// the compiler does: a quoted name against the includer's folder first, then the root; an
// angle-bracket name against the root. Names that resolve to no file of the tree (system and
// generated headers) are left out. Throws std::runtime_error when the file cannot be read.
std::vector<SourceInclude> readSourceIncludes(const QString& root, const QString& file);

} // namespace pelorin
