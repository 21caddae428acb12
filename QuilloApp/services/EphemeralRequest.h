#pragma once

class QNetworkRequest;

// Marks a request to keep nothing: no cookies sent or stored, no cached
// answer used or kept, no credentials reused, and no redirect followed.
void makeEphemeral(QNetworkRequest& request);
