// Sets the value of the first INPUT element, in document order, whose name or id is `nameOrId`.
(function (nameOrId, value) {
    'use strict';
    const inputs = document.getElementsByTagName('input');
    for (let i = 0; i < inputs.length; ++i) {
        if (inputs[i].name === nameOrId || inputs[i].id === nameOrId) {
            inputs[i].value = value;
            return;
        }
    }
})
