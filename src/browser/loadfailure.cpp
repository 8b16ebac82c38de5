/*
 * Puts a load failure into words, never empty, an HTTP status first.
 */
#include "loadfailure.h"

using namespace Qt::StringLiterals;

QString LoadFailure::text() const
{
    if (httpStatus > 0)
        return u"HTTP "_s + QString::number(httpStatus);
    return engineError.isEmpty() ? u"网络错误"_s : engineError;
}
