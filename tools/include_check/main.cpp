// include_check <source root> <matrix file>: prints every include the matrix does not allow and
// fails when there is one.
#include "tools/include_check/include_rules.h"

#include <QTextStream>
#include <exception>

int main(int argc, char** argv)
{
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: include_check <source root> <matrix file>\n";
        return 2;
    }
    try {
        const pelorin::IncludeRules rules(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
        const auto violations = rules.check();
        for (const auto& violation : violations) {
            err << violation.file << ": #include \"" << violation.include << "\": " << violation.rule << '\n';
        }
        if (!violations.empty()) {
            err << violations.size() << " include(s) break the include matrix " << argv[2] << '\n';
            return 1;
        }
    } catch (const std::exception& error) {
        err << error.what() << '\n';
        return 2;
    }
    return 0;
}
