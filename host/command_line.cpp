/*
 * Builds the argument list in one of two ways: Windows splits the process's own wide command line,
 * other systems decode argv one by one. Both start at index 1 to leave out the program's name.
 */
#include "host/command_line.h"

#include <QStringDecoder>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

namespace pelorin {

namespace {

// Windows hands the program UTF-16; text with an unpaired surrogate does not convert.
QString wideArgumentText(const wchar_t* argument)
{
    if (!argument)
        return {};
    QString text = QString::fromWCharArray(argument);
    if (!text.isValidUtf16())
        return {};
    return text;
}

} // namespace

QStringList commandLineArguments(int, char**)
{
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return {};
    QStringList arguments;
    for (int i = 1; i < count; ++i)
        arguments.append(wideArgumentText(split[i]));
    // The array and its strings are one block, so one LocalFree releases them, after the loop has
    // copied the texts.
    LocalFree(split);
    return arguments;
}

} // namespace pelorin
#else
namespace pelorin {

QStringList commandLineArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(argumentText(argv[i]));
    return arguments;
}

} // namespace pelorin
#endif

namespace pelorin {

QString argumentText(const char* argument)
{
    if (!argument)
        return {};
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(argument));
    // Decoding runs when the result becomes a QString, so the error is known only after that line.
    if (decoder.hasError())
        return {};
    return text;
}

} // namespace pelorin
