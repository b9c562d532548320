// include_check <source root> <matrix file>: prints every include the matrix does not allow and
// fails when there is one; prints how tangled the folders of app/ are either way.
#include "tools/include_check/include_rules.h"

#include <QTextStream>
#include <exception>

int main(int argc, char** argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: include_check <source root> <matrix file>\n";
        return 2;
    }
    try {
        // The constructor, check() and figures() all run inside the try, so a std::exception from
        // any of them ends in exit code 2, the same as bad usage. Code 1 is kept for a completed
        // check with findings.
        const pelorin::IncludeRules rules(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
        const auto violations = rules.check();
        for (const auto& violation : violations) {
            err << violation.file;
            // A finding may carry a resolved name alone, an include as written, or neither; in the
            // last case just the file and the rule are printed.
            if (violation.written.isEmpty() && !violation.include.isEmpty()) {
                err << ": " << violation.include;
            } else if (!violation.written.isEmpty()) {
                err << ": #include " << violation.written;
                // Strips the quotes or angle brackets before comparing. "b.h" resolved to
                // app/x/b.h gets (app/x/b.h) appended, while "app/x/b.h" prints once.
                if (violation.written.mid(1).chopped(1) != violation.include) {
                    err << " (" << violation.include << ')';
                }
            }
            err << ": " << violation.rule << '\n';
        }
        const auto figures = rules.figures();
        out << "folders of app/ that include each other: " << figures.tiedPairs
            << " pairs; upward edges: " << figures.upwardEdges << " (" << figures.upwardIncludes << " includes in "
            << figures.upwardFiles << " files), excepted ones counted, in the order " << rules.orderText() << '\n';
        if (!violations.empty()) {
            err << violations.size() << " finding(s) break the include matrix " << argv[2] << '\n';
            return 1;
        }
    } catch (const std::exception& error) {
        err << error.what() << '\n';
        return 2;
    }
    return 0;
}
