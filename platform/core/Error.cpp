/*
 * Rethrows the exception being handled and catches it by type, most specific first. A bare throw
 * with no exception in flight calls std::terminate.
 */
#include "platform/core/Error.h"

#include <exception>
#include <new>

namespace platform {

QString CurrentExceptionText() {
    try {
        throw;
    } catch (const Error& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("メモリーが足りません");
    } catch (const std::exception& e) {
        return QStringLiteral("エラーが発生しました\n") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("原因のわからないエラーが発生しました");
    }
}

}  // namespace platform
