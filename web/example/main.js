import './node_modules/sorvanel-cleaning-panel/cleaning-panel.js';  // with a bundler: 'sorvanel-cleaning-panel'

const panel = document.querySelector('cleaning-panel');
panel.addEventListener('execute-function', (event) => {
  document.getElementById('said').textContent = `ExecuteFunction ${event.detail.number}`;
  if (event.detail.number === panel.machine * 100 + 1011) panel.remove();  // the exit key: leave the screen
});
