// A click pass: clicks, in document order, every A element whose href attribute is exactly
// `href`. The number of elements is taken once; each position is looked up afresh in the live
// collection, so a click handler that changes the document changes what the rest of the pass
// finds there. One element that cannot be clicked does not end the pass.
(function (href) {
    'use strict';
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
})
