/*
 * Maps function names to a handler and an access level under one mutex; find returns a copy, so a
 * handler can run outside the lock and is unaffected when its entry is replaced.
 */
#include "cloud/function_registry.h"

#include "app/core/errors.h"

namespace pelorin::cloud {

void FunctionRegistry::add(const std::string& name, FunctionHandler handler, FunctionAccess access)
{
    const QString shown = QString::fromStdString(name);
    if (name.empty() || name.find('/') != std::string::npos)
        throw ArgumentError(QStringLiteral("Invalid function name: ") + shown);
    if (!handler)
        throw ArgumentError(QStringLiteral("Function without a handler: ") + shown);
    std::lock_guard lock(m_mutex);
    // emplace leaves an existing entry untouched and reports false, so the first registration of a
    // name stands.
    if (!m_functions.emplace(name, RegisteredFunction{std::move(handler), access}).second)
        throw ArgumentError(QStringLiteral("Function already registered: ") + shown);
}

void FunctionRegistry::replaceForTesting(const std::string& name, FunctionHandler handler, FunctionAccess access)
{
    std::lock_guard lock(m_mutex);
    // Skips the checks that add makes, and creates the entry when the name is new.
    m_functions[name] = RegisteredFunction{std::move(handler), access};
}

std::optional<RegisteredFunction> FunctionRegistry::find(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_functions.find(name);
    if (it == m_functions.end())
        return std::nullopt;
    return it->second;
}

} // namespace pelorin::cloud
