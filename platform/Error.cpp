/*
 * Turns the exception being handled into display text by rethrowing it and matching Error,
 * standard exceptions, then anything.
 */
#include "platform/Error.h"

#include <exception>

namespace platform {

QString CurrentExceptionText() {
    try {
        // With no exception being handled, this bare rethrow calls std::terminate.
        throw;
    } catch (const Error& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace platform
