#pragma once

namespace pelorin {

class RootNavigator;

// Registers the shell's pages (welcome, appearance, language, about) under their route names.
void registerShellRoutes(RootNavigator& navigator);

} // namespace pelorin
