#include "ViewTeardown.h"

#include <QCoreApplication>
#include <QQuickView>

void tearDownView(QQuickView& view)
{
    view.setSource({});
    // Delegates that asked to be deleted later still hold their images.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Images no item shows any more leave Qt Quick's pixmap cache.
    view.releaseResources();
    (void)view.grabWindow();
}
