// Reads the document for the program's snapshot: the whole document as the engine serialises it,
// and the address of the link that has the focus (empty when the focus is not on a link); with
// `withText`, also the body's text as the page shows it (the reply's result page).
(function (withText) {
    'use strict';
    if (typeof window.mossbellDocumentRead === 'function')
        window.mossbellDocumentRead();
    const root = document.documentElement;
    const active = document.activeElement;
    const href = active && typeof active.href === 'string' ? active.href : '';
    const read = [root ? root.outerHTML : '', href];
    if (withText)
        read.push(document.body ? document.body.innerText : '');
    return read;
})
