#pragma once

namespace kx::cli {

class Context;

// year list | create Y | open Y | close-month M [--reopen] | align-next |
// carry-forward --carry-account A --equity-account E [--euro] [--filter EXPR]
int runYear(Context& c);

} // namespace kx::cli
