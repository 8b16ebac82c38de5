// Injected into every document of a browser, in the program's own script world, before the
// page's own scripts run. It tells the program the address of each link and form that the user
// activates in the page with a real click or key (the engine marks such events as trusted; a
// page's script cannot make one): a navigation of the page is the user's only when it goes to
// that address, right after. A navigation that the page's script starts on its own, also just
// after a key or a click of the user's elsewhere in the page, is the service's.
// The notice carries the browser's token, which the page's own scripts cannot read.
(function (token) {
    'use strict';
    const notice = '\u0001mossbell:' + token + ':';

    window.addEventListener('click', function (event) {
        if (!event.isTrusted)
            return;
        const path = event.composedPath();
        for (let i = 0; i < path.length; ++i) {
            const node = path[i];
            const name = node.nodeType === Node.ELEMENT_NODE ? node.localName : '';
            if ((name === 'a' || name === 'area') && typeof node.href === 'string') {
                if (node.href)
                    console.debug(notice + 'link:' + node.href);
                return;
            }
        }
    }, true);

    window.addEventListener('submit', function (event) {
        if (!event.isTrusted)
            return;
        const submitter = event.submitter;
        const action = submitter && submitter.hasAttribute('formaction') ? submitter.formAction
                                                                         : event.target.action;
        if (action)
            console.debug(notice + 'form:' + action);
    }, true);
})
