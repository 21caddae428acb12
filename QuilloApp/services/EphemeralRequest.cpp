/*
 * Sets the Qt attributes that keep one request apart from its access manager's cache, cookie jar
 * and remembered credentials.
 */
#include "EphemeralRequest.h"

#include <QNetworkRequest>

void makeEphemeral(QNetworkRequest& request)
{
    // With the manual policy a 3xx answer is delivered as the reply itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
}
