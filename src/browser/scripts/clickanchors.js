// A click pass: clicks, in document order, every A element whose href attribute is exactly
// `href`. The number of elements is taken once; each position is looked up afresh in the live
// collection, so a click handler that changes the document changes what the rest of the pass
// finds there. One element that cannot be clicked does not end the pass.
//
// A link whose address is a script that does nothing ("javascript:void(0)") gets its click
// handlers run as usual, but its address is not followed: the engine runs such an address later
// as a navigation of its own, and that would cancel a load that the program starts meanwhile
// (the step back after a click, the next page of a batch).
(function (href) {
    'use strict';
    const doesNothing = /^javascript:\s*void\s*\(?\s*0\s*\)?\s*;?\s*$/i;
    const skipNoOpAddress = function (event) {
        const target = event.target;
        if (target && target.getAttribute && doesNothing.test(target.getAttribute('href') || ''))
            event.preventDefault();
    };
    window.addEventListener('click', skipNoOpAddress);
    // A request that the clicks send is the submit's (replywatch.js).
    if (window.mossbellReplyWatch)
        window.mossbellReplyWatch.clickBegins();
    const all = document.getElementsByTagName('*');
    const count = all.length;
    for (let i = 0; i < count; ++i) {
        try {
            if (all[i] && all[i].tagName.toUpperCase() === 'A' && all[i].getAttribute('href') === href)
                all[i].click();
        } catch (e) {
            // an element without a click method (an SVG link) is passed over
        }
    }
    window.removeEventListener('click', skipNoOpAddress);
    // What the clicks changed at once is the program's doing, not the page's own (replywatch.js).
    if (window.mossbellReplyWatch)
        window.mossbellReplyWatch.ownChanges();
})
