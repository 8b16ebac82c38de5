// Injected into every top-level document of a browser, in the program's own script world, once
// the document is ready. It reports the first change of the document after each read of it by
// a console notice that the page object turns into a signal; the program waits a little for the
// page to settle and then reads the document afresh (documentread.js), which arms the report
// again. Timing is left to the program because a hidden page's own timers are slowed down.
(function () {
    'use strict';
    let reported = false;
    window.mossbellDocumentRead = function () {
        reported = false;
    };
    new MutationObserver(function () {
        if (reported)
            return;
        reported = true;
        console.debug('\u0001mossbell:document-changed');
    }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
})();
