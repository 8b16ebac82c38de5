// Injected into every document of a browser, in the program's own script world, before the
// page's own scripts run. It tells the program of each link, form and control that the user
// activates in the page with a real click or key (the engine marks such events as trusted; a
// page's script cannot make one): the click of a link, a button or a control that the page drives
// by script (an href of "javascript:", an onclick, a button's role, a hand for a pointer), with a
// link's address, and the address of a form sent. A navigation of the page is the user's when it
// comes right after such a click, or goes to that address. A navigation that the page's script
// starts on its own, also just after a key of the user's or a click elsewhere in the page, is the
// service's. The notice carries the browser's token, which the page's own scripts cannot read.
(function (token) {
    'use strict';
    const notice = '\u0001mossbell:' + token + ':';
    const buttonTypes = new Set(['button', 'submit', 'image', 'reset']);
    const controlRoles = new Set(['button', 'link', 'menuitem', 'tab', 'option']);

    function isScriptedControl(element) {
        const name = element.localName;
        if (name === 'button' || name === 'summary')
            return true;
        if (name === 'input' && buttonTypes.has((element.getAttribute('type') || '').toLowerCase()))
            return true;
        if (element.hasAttribute('onclick') || controlRoles.has(element.getAttribute('role')))
            return true;
        return getComputedStyle(element).cursor === 'pointer';
    }

    window.addEventListener('click', function (event) {
        if (!event.isTrusted)
            return;
        const path = event.composedPath();
        for (let i = 0; i < path.length; ++i) {
            const node = path[i];
            if (node.nodeType !== Node.ELEMENT_NODE || node === document.body)
                break;
            const name = node.localName;
            if ((name === 'a' || name === 'area') && node.hasAttribute('href')) {
                console.debug(notice + 'control');
                if (!/^javascript:/i.test(node.getAttribute('href')))
                    console.debug(notice + 'link:' + node.href);
                return;
            }
            if (isScriptedControl(node)) {
                console.debug(notice + 'control');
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
