/*
 * Puts a failed load into words: a status outranks engine errors, and empty descriptions get fixed
 * texts.
 */
#include "loadfailure.h"

using namespace Qt::StringLiterals;

QString LoadFailure::text() const
{
    if (httpStatus > 0)
        return u"HTTP "_s + QString::number(httpStatus);
    if (certificateError)
        return u"证书错误："_s + (engineError.isEmpty() ? u"证书无效"_s : engineError);
    return engineError.isEmpty() ? u"网络错误"_s : engineError;
}
